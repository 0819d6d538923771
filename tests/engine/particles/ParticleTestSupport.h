/*
 * Builds modifiers and groups in memory, so that tests need no effect files. Keys are given flat,
 * in stored order, such as {0, 20, 2, 20} for the value 20 at times 0 and 2. Ownership moves
 * along: MakeModifier returns a modifier, List gathers several and MakeGroupDef takes both lists
 * over.
 */
#pragma once
// Small builders for the particle tests: modifiers from stored key values,
// emitter data from lists, bytes from writers.

#include "core/MemoryStream.h"
#include "engine/particles/EmitterData.h"
#include "engine/particles/ParticleModifier.h"
#include "tests/support/StreamBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

inline std::unique_ptr<cParticleModifier> MakeModifier(int kind, int attribute,
                                                       const std::vector<float>& keys,
                                                       bool alternative = false) {
    auto modifier = cParticleModifierFactory::Get().Create(kind, attribute, alternative);
    // A failed creation is reported here and returned as null.
    EXPECT_TRUE(modifier && modifier->SetStoredKeys(keys));
    return modifier;
}

// One group definition from its two lists, finished.
inline std::unique_ptr<cParticleGroupDef> MakeGroupDef(cModifierList groupList, cModifierList particleList) {
    auto def = std::make_unique<cParticleGroupDef>();
    for (auto& m : groupList) {
        // Reads the attribute before the move on the next line empties m.
        def->m_mask.set(static_cast<size_t>(m->m_attribute));
        def->m_groupModifiers.push_back(std::move(m));
    }
    for (auto& m : particleList) {
        def->m_mask.set(static_cast<size_t>(m->m_attribute));
        def->m_particleModifiers.push_back(std::move(m));
    }
    // Must follow the filling, as it works on the complete lists.
    def->Finish();
    return def;
}

template <typename... M>
cModifierList List(M... modifiers) {
    // An initializer list would copy, which unique pointers do not allow, so each is moved in, in
    // argument order.
    cModifierList list;
    (list.push_back(std::move(modifiers)), ...);
    return list;
}
