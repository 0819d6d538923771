#pragma once
// An "emitter" file: one effect of the modifier-driven particle system.
//
//   u32 group count G
//   G groups, each two modifier lists (group list, then particle list):
//       u32 count, then that many modifier records (ParticleModifier.h)
//   u32 L1, L1 bytes   texture name
//   u32 L2, L2 bytes   animation name
//   u8                 loop flag (non-zero: loop)
//
// Little-endian, no terminators. Every count is bounded by the bytes left; an
// unknown (kind, attribute) pair, a bad key body, more groups than
// kMaxEmitterGroups, more alternatives for one attribute than
// kMaxParticleAlternatives or a short file refuses the whole file with one
// logged error. ReadEmitterData and WriteEmitterData are
// the one reader and writer, shared by the resource and the writer tool.
//
// The data is read-only once built and used on the main thread.

#include "core/BinaryReader.h"
#include "core/Stream.h"
#include "engine/particles/ParticleModifier.h"
#include "engine/particles/ParticleRecord.h"

#include <bitset>
#include <memory>
#include <string>
#include <vector>

using cModifierList = std::vector<std::unique_ptr<cParticleModifier>>;

// Our effects have a handful of groups; every group runs its modifiers each
// frame, so a file of thousands would stall the game rather than show more.
constexpr uint32_t kMaxEmitterGroups = 1024;
// A particle keeps its choice of alternative in a byte, kNoAlternative
// (255) meaning none: indexes 0 to 254.
constexpr size_t kMaxParticleAlternatives = kNoAlternative;

class cParticleGroupDef {
public:
    // After both lists are filled: duration, mask, random and alternative
    // indexes.
    void Finish();
    // The values of undriven attributes (at construction and rebind).
    void ApplyDefaults(cParticle& state) const;
    // Each frame before the modifiers: driven fields to 0, the automatic
    // emission when the rate is not driven, the emitter colour.
    void ResetDriven(cParticle& state, float& spawnDebt, float step, const cColor& colour) const;

    float m_duration = 0.0f;
    cModifierList m_groupModifiers;
    cModifierList m_particleModifiers;
    std::bitset<kParticleAttributeCount> m_mask;
    std::vector<const cParticleModifier*> m_alternatives[kParticleAttributeCount];
};

struct cEmitterData {
    std::vector<std::unique_ptr<cParticleGroupDef>> m_groups;
    std::string m_textureName;
    std::string m_animationName;
    bool m_loop = false;
};

// Null after one logged error naming the file.
std::unique_ptr<cEmitterData> ReadEmitterData(cBinaryReader& in);
bool WriteEmitterData(cStream& out, const cEmitterData& data);
