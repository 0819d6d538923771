/*
 * Reads and writes an emitter's data and prepares it for running. ReadEmitterData fills each group
 * through ReadList, which also marks the modified attributes in the group's mask, then calls
 * Finish to derive the duration and indexes. The mask then splits the work: ResetDriven clears
 * what some modifier drives, while undriven attributes get their values from ApplyDefaults. Colour
 * is the exception, since ResetDriven sets it whatever the mask says.
 */
#include "engine/particles/EmitterData.h"

#include "core/BinaryEncoding.h"

#include <algorithm>

namespace {

bool ReadList(cBinaryReader& in, cModifierList& list, cParticleGroupDef& def) {
    // Dividing the bytes left, rather than multiplying the count, cannot overflow: with 130 bytes
    // left, a count of 11 is refused before reserve sees it.
    uint32_t count = 0;
    // The smallest record is a 13-byte header with no keys.
    if (!in.ReadU32(count) || count > in.Remaining() / 13)
        return in.Fail("modifier count");
    list.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        std::unique_ptr<cParticleModifier> modifier = ReadModifierRecord(in);
        if (!modifier)
            return false;
        // Both lists of a group feed the one mask. It is filled here and not in Finish, so a group
        // put together in another way has to set its own bits.
        def.m_mask.set(static_cast<size_t>(modifier->m_attribute));
        list.push_back(std::move(modifier));
    }
    return true;
}

// Keeps the list order, which matters: Finish numbers modifiers by position, so the order read
// back gives the same indexes.
bool WriteList(cStream& out, const cModifierList& list) {
    if (!WriteU32(out, static_cast<uint32_t>(list.size())))
        return false;
    for (const auto& modifier : list)
        if (!WriteModifierRecord(out, *modifier))
            return false;
    return true;
}

}  // namespace

// Only group modifiers count towards the duration. It can be run again, since the duration, the
// counters and the alternative lists start over.
void cParticleGroupDef::Finish() {
    m_duration = 0.0f;
    int groupRandom = 0;
    for (const auto& modifier : m_groupModifiers) {
        m_duration = std::max(m_duration, modifier->GetDuration());
        if (modifier->m_kind == 1 || modifier->m_kind == 4)
            modifier->m_randomIndex = groupRandom++;
    }
    for (auto& list : m_alternatives)
        list.clear();
    int particleRandom = 0;
    for (const auto& modifier : m_particleModifiers) {
        if (modifier->m_isAlternative) {
            // The index is the place among alternatives of the same attribute: alternatives for
            // size, colour and size get 0, 0 and 1. The lists borrow pointers that
            // m_particleModifiers owns.
            auto& list = m_alternatives[modifier->m_attribute];
            modifier->m_alternativeIndex = static_cast<int>(list.size());
            list.push_back(modifier.get());
        }
        if (modifier->m_kind == 7)
            modifier->m_randomIndex = particleRandom++;
    }
    m_duration = std::max(m_duration, 0.0f);
}

void cParticleGroupDef::ApplyDefaults(cParticle& s) const {
    // Component attributes must follow one another as X, Y, Z. With only the Y position driven, x
    // and z become 0 and y is left alone; with the whole vector driven nothing is touched.
    const auto clearVector = [&](cVector3& v, int whole, int firstComponent) {
        if (m_mask.test(static_cast<size_t>(whole)))
            return;
        for (int axis = 0; axis < 3; ++axis)
            if (!m_mask.test(static_cast<size_t>(firstComponent + axis)))
                v[axis] = 0.0f;
    };
    clearVector(s.m_position, kAttrPosition, kAttrPositionX);
    clearVector(s.m_velocity, kAttrVelocity, kAttrVelocityX);
    clearVector(s.m_acceleration, kAttrAcceleration, kAttrAccelerationX);
    if (!m_mask.test(kAttrAngle))
        s.m_angle = 0.0f;
    if (!m_mask.test(kAttrAngularVelocity))
        s.m_angularVelocity = 0.0f;
    if (!m_mask.test(kAttrAngularAcceleration))
        s.m_angularAcceleration = 0.0f;
    if (!m_mask.test(kAttrAccelerationFactor))
        s.m_accelerationFactor = 1.0f;
    if (!m_mask.test(kAttrSize))
        s.m_size = 100.0f;
    if (!m_mask.test(kAttrColor))
        s.m_color = cColor(1.0f, 1.0f, 1.0f, 1.0f);
    if (!m_mask.test(kAttrLife))
        s.m_life = 1.0f;
}

void cParticleGroupDef::ResetDriven(cParticle& s, float& spawnDebt, float step, const cColor& colour) const {
    // One driven component is enough to clear the whole vector.
    const auto driven = [&](int whole, int firstComponent) {
        return m_mask.test(static_cast<size_t>(whole)) || m_mask.test(static_cast<size_t>(firstComponent)) ||
               m_mask.test(static_cast<size_t>(firstComponent + 1)) ||
               m_mask.test(static_cast<size_t>(firstComponent + 2));
    };
    if (driven(kAttrPosition, kAttrPositionX))
        s.m_position = cVector3();
    if (driven(kAttrVelocity, kAttrVelocityX))
        s.m_velocity = cVector3();
    if (driven(kAttrAcceleration, kAttrAccelerationX))
        s.m_acceleration = cVector3();
    if (m_mask.test(kAttrAngle))
        s.m_angle = 0.0f;
    if (m_mask.test(kAttrAngularVelocity))
        s.m_angularVelocity = 0.0f;
    if (m_mask.test(kAttrAngularAcceleration))
        s.m_angularAcceleration = 0.0f;
    if (m_mask.test(kAttrAccelerationFactor))
        s.m_accelerationFactor = 0.0f;
    if (m_mask.test(kAttrSize))
        s.m_size = 0.0f;
    if (m_mask.test(kAttrLife))
        s.m_life = 0.0f;
    // Added, not assigned: a step of 0.004 owes only 0.4, which has to build up over several
    // frames.
    if (!m_mask.test(kAttrSpawnRate))
        spawnDebt += 100.0f * step;
    s.m_color = colour;
}

std::unique_ptr<cEmitterData> ReadEmitterData(cBinaryReader& in) {
    auto data = std::make_unique<cEmitterData>();
    uint32_t groups = 0;
    // A group is at least its two list counts.
    if (!in.ReadU32(groups) || groups > in.Remaining() / 8 || groups > kMaxEmitterGroups) {
        in.Fail("group count");
        return nullptr;
    }
    data->m_groups.reserve(groups);
    for (uint32_t i = 0; i < groups; ++i) {
        auto def = std::make_unique<cParticleGroupDef>();
        if (!ReadList(in, def->m_groupModifiers, *def) || !ReadList(in, def->m_particleModifiers, *def))
            return nullptr;
        // Must come before the check below, since Finish is what fills m_alternatives.
        def->Finish();
        for (const auto& alternatives : def->m_alternatives)
            if (alternatives.size() > kMaxParticleAlternatives) {
                in.Fail("alternative count");
                return nullptr;
            }
        data->m_groups.push_back(std::move(def));
    }
    if (!in.ReadString(data->m_textureName)) {
        in.Fail("texture name");
        return nullptr;
    }
    if (!in.ReadString(data->m_animationName)) {
        in.Fail("animation name");
        return nullptr;
    }
    if (!in.ReadBool(data->m_loop)) {
        in.Fail("loop flag");
        return nullptr;
    }
    return data;
}

// Mirrors the order of ReadEmitterData; masks, durations and indexes are left out because reading
// derives them again. On false the stream may hold the part already written.
bool WriteEmitterData(cStream& out, const cEmitterData& data) {
    if (!WriteU32(out, static_cast<uint32_t>(data.m_groups.size())))
        return false;
    for (const auto& def : data.m_groups)
        if (!WriteList(out, def->m_groupModifiers) || !WriteList(out, def->m_particleModifiers))
            return false;
    return WriteString(out, data.m_textureName) && WriteString(out, data.m_animationName) &&
           WriteBool(out, data.m_loop);
}
