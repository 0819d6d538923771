// The 189 modifier classes: one template over the attribute (value type,
// target and operation) and the kind (timing and blend), so no Apply
// branches on either at run time. Also the key body readers and writers of
// the three value types and the factory table.

#include "core/BinaryEncoding.h"
#include "core/Random.h"
#include "engine/particles/ParticleCurve.h"
#include "engine/particles/ParticleGroup.h"
#include "engine/particles/ParticleModifier.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

namespace {

// ---- attributes ------------------------------------------------------------------

constexpr bool IsVectorAttribute(int a) {
    return a == kAttrPosition || a == kAttrVelocity || a == kAttrAcceleration || a == kAttrSpawnBox;
}

// The key type follows from the attribute alone, so the nine kinds of one attribute share a key
// layout. Single-axis attributes such as kAttrPositionX are scalars.
template <int A>
using KeyOf = std::conditional_t<A == kAttrColor, cColorKey,
                                 std::conditional_t<IsVectorAttribute(A), cVectorKey, cScalarKey>>;

// Attributes 9 (emission rate), 10 (life) and 20 (spawn box) act on the group
// only.
constexpr bool HasParticleTarget(int a) {
    return a != kAttrSpawnRate && a != kAttrLife && a != kAttrSpawnBox;
}

// The target over life, and the operation on it.
template <int A, typename V>
void ApplyToParticle(cParticle& p, const V& v) {
    // Colour is assigned while the other targets are added to: several size modifiers sum up, but
    // of several colour modifiers the last in the list wins.
    if constexpr (A == kAttrPosition)
        p.m_position += v;
    else if constexpr (A == kAttrVelocity)
        p.m_velocity += v;
    else if constexpr (A == kAttrAcceleration)
        p.m_acceleration += v;
    else if constexpr (A == kAttrAngle)
        p.m_angle += v;
    else if constexpr (A == kAttrAngularVelocity)
        p.m_angularVelocity += v;
    else if constexpr (A == kAttrAngularAcceleration)
        p.m_angularAcceleration += v;
    else if constexpr (A == kAttrAccelerationFactor)
        p.m_accelerationFactor += v;
    else if constexpr (A == kAttrSize)
        p.m_size += v;
    else if constexpr (A == kAttrColor)
        p.m_color = v;
    else if constexpr (A >= kAttrPositionX && A < kAttrVelocityX)
        p.m_position[A - kAttrPositionX] += v;
    else if constexpr (A >= kAttrVelocityX && A < kAttrAccelerationX)
        p.m_velocity[A - kAttrVelocityX] += v;
    else if constexpr (A >= kAttrAccelerationX && A < kAttrSpawnBox)
        p.m_acceleration[A - kAttrAccelerationX] += v;
    else {
        // Stops the build if an attribute counts as having a particle target but has no branch
        // above.
        static_assert(!HasParticleTarget(A));
        (void)p;
        (void)v;
    }
}

// The target of timings 0 and 1, and the operation on it: the group state
// record takes what a particle would, and the group's own attributes.
template <int A, typename V>
void ApplyToGroup(cParticleGroup& g, const V& v, bool atKeys) {
    // A continuous emission rate is per unit of time, a rate at a key is a plain number of
    // particles: a value of 50 with a step of 0.02 adds 1 to the debt when continuous, and 50 when
    // its key is crossed.
    if constexpr (HasParticleTarget(A))
        ApplyToParticle<A>(g.m_state, v);
    else if constexpr (A == kAttrSpawnRate)
        g.m_spawnDebt += atKeys ? v : v * g.m_step;
    else if constexpr (A == kAttrLife)
        g.m_state.m_life = v;
    else {
        static_assert(A == kAttrSpawnBox);
        g.m_spawnMode = 1;
        // Absolute values keep the box's low side at or below its high side when Spawn subtracts
        // and adds the extent.
        g.m_spawnExtent = cVector3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
    }
}

// ---- key bodies --------------------------------------------------------------------

void ReadKey(cBinaryReader& in, cScalarKey& k) {
    // The single reads are not checked here or in the overloads below; ReadKeyList asks the reader
    // once, after the last key.
    in.ReadFloat(k.time);
    in.ReadFloat(k.value);
}
void ReadKey(cBinaryReader& in, cVectorKey& k) {
    in.ReadFloat(k.time);
    in.ReadFloat(k.value.x);
    in.ReadFloat(k.value.y);
    in.ReadFloat(k.value.z);
}
// Stored time first and alpha before red.
void ReadKey(cBinaryReader& in, cColorKey& k) {
    in.ReadFloat(k.time);
    in.ReadFloat(k.value.a);
    in.ReadFloat(k.value.r);
    in.ReadFloat(k.value.g);
    in.ReadFloat(k.value.b);
}

// The WriteKey overloads must keep the field order of their ReadKey counterparts. The chain stops
// at the first write that fails.
bool WriteKey(cStream& out, const cScalarKey& k) {
    return WriteFloat(out, k.time) && WriteFloat(out, k.value);
}
bool WriteKey(cStream& out, const cVectorKey& k) {
    return WriteFloat(out, k.time) && WriteFloat(out, k.value.x) && WriteFloat(out, k.value.y) &&
           WriteFloat(out, k.value.z);
}
bool WriteKey(cStream& out, const cColorKey& k) {
    return WriteFloat(out, k.time) && WriteFloat(out, k.value.a) && WriteFloat(out, k.value.r) &&
           WriteFloat(out, k.value.g) && WriteFloat(out, k.value.b);
}

// Bytes in the stored record, not the size in memory. It must match what ReadKey takes: 2, 4 or 5
// values of 4 bytes. GetKeySize returns the same numbers and has to change with it.
template <typename K>
constexpr size_t kKeySize = std::is_same_v<K, cScalarKey>   ? 8
                            : std::is_same_v<K, cVectorKey> ? 16
                                                            : 20;

// A u32 count and that many keys, the count bounded by the bytes left.
template <typename K>
bool ReadKeyList(cBinaryReader& in, std::vector<K>& keys) {
    uint32_t count = 0;
    // Dividing the bytes left avoids the overflow that multiplying a huge count could cause, and
    // the test precedes the allocation, so a false count cannot ask for gigabytes. With 40 bytes
    // left, 5 scalar keys pass and 6 fail.
    if (!in.ReadU32(count) || count > in.Remaining() / kKeySize<K>)
        return in.Fail("key count");
    keys.assign(count, K());
    for (K& key : keys)
        ReadKey(in, key);
    return !in.IsFailed();
}

// Older vector body: one scalar list per axis, merged on their key times.
bool ReadLegacyVectorKeys(cBinaryReader& in, int kind, std::vector<cVectorKey>& keys) {
    std::vector<cScalarKey> axes[3];
    for (auto& axis : axes)
        if (!ReadKeyList(in, axis))
            return false;
    std::vector<float> times;
    for (const auto& axis : axes)
        for (const cScalarKey& k : axis)
            times.push_back(k.time);
    // Sorting puts equal times from different axes side by side, which the merge below needs
    // because it compares only with the last time kept. Keys at 0 and 1 on x and at 0 and 0.5 on y
    // leave 0, 0.5 and 1.
    std::sort(times.begin(), times.end());
    std::vector<float> kept;
    for (float t : times)
        if (kept.empty() || std::fabs(t - kept.back()) >= 0.00001f)
            kept.push_back(t);
    // An empty axis list reads as 0 everywhere.
    const auto at = [](const std::vector<cScalarKey>& list, float t) {
        return list.empty() ? 0.0f : EvaluateCurve(list, t);
    };
    keys.clear();
    // Kind 3 reads single keys, so its lists convert like the one-curve kinds.
    if (!IsTwoCurveKind(kind)) {
        for (float t : kept)
            keys.push_back({t, cVector3(at(axes[0], t), at(axes[1], t), at(axes[2], t))});
        return true;
    }
    // In a two-curve list the even positions belong to the first curve and the odd ones to the
    // second, so each axis is split before it is evaluated; otherwise one curve's keys would bend
    // the other.
    std::vector<cScalarKey> split[3][2];
    for (int a = 0; a < 3; ++a)
        for (size_t i = 0; i < axes[a].size(); ++i)
            split[a][i % 2].push_back(axes[a][i]);
    // Each kept time yields one key per curve, side by side, so the result is again in pairs:
    // times 0 and 1 give four keys, in the order first curve at 0, second at 0, first at 1, second
    // at 1.
    for (float t : kept)
        for (int curve = 0; curve < 2; ++curve)
            keys.push_back(
                {t, cVector3(at(split[0][curve], t), at(split[1][curve], t), at(split[2][curve], t))});
    return true;
}

// Holds the keys and whatever depends only on their type, so this code is built once for each of
// the three key types and not for each modifier class.
template <typename K>
class cKeyedModifier : public cParticleModifier {
public:
    using cParticleModifier::cParticleModifier;

    bool LoadKeys(cBinaryReader& in) override {
        if (!ReadKeyList(in, m_keys))
            return false;
        // The evaluation takes keys two by two. Clearing them leaves the rejected modifier inert
        // if it is applied all the same.
        if (IsTwoCurveKind(m_kind) && m_keys.size() % 2 != 0) {
            m_keys.clear();
            return in.Fail("odd key count of a two-curve modifier");
        }
        return true;
    }

    bool SaveKeys(cStream& out) const override {
        if (!WriteU32(out, static_cast<uint32_t>(m_keys.size())))
            return false;
        for (const K& key : m_keys)
            if (!WriteKey(out, key))
                return false;
        return true;
    }

    bool LoadLegacyKeys(cBinaryReader& in) override {
        if constexpr (std::is_same_v<K, cVectorKey>) {
            return ReadLegacyVectorKeys(in, m_kind, m_keys);
        } else if constexpr (std::is_same_v<K, cColorKey>) {
            // A legacy colour key takes 8 bytes, a time and one packed colour, so the bound
            // differs from that of the 20-byte key in ReadKeyList.
            uint32_t count = 0;
            if (!in.ReadU32(count) || count > in.Remaining() / 8)
                return in.Fail("key count");
            m_keys.assign(count, K());
            for (K& key : m_keys) {
                uint32_t argb = 0;
                in.ReadFloat(key.time);
                in.ReadU32(argb);
                key.value.SetArgb(argb);
            }
            return !in.IsFailed();
        } else {
            // Scalar keys have the same layout in both bodies. Only the attributes from kAttrAngle
            // to kAttrAngularAcceleration are then scaled by pi / 180, so a stored 90 becomes
            // about 1.5708.
            if (!ReadKeyList(in, m_keys))
                return false;
            // The older body keeps angles in degrees.
            if (m_attribute >= kAttrAngle && m_attribute <= kAttrAngularAcceleration)
                for (K& key : m_keys)
                    key.value *= 0.017453292f;
            return true;
        }
    }

    float GetDuration() const override {
        if (m_keys.empty())
            return 0.0f;
        // Starts from the first key and not from 0, so a list with only negative times reports a
        // negative duration. The full scan does not rely on keys being in time order.
        float longest = m_keys.front().time;
        for (const K& key : m_keys)
            longest = std::max(longest, key.time);
        return longest;
    }

    size_t GetKeyCount() const override { return m_keys.size(); }

    std::vector<K> m_keys;
};

// The kind splits at compile time: kind 5 gives timing 5 / 3 = 1 and blend 5 % 3 = 2, so each
// class keeps only its own path through Apply.
template <int A, int K>
class cModifier final : public cKeyedModifier<KeyOf<A>> {
public:
    explicit cModifier(bool alternative) : cKeyedModifier<KeyOf<A>>(A, K, alternative) {}

    void Apply(cParticleGroup& g) const override {
        constexpr int kTiming = K / 3;
        constexpr int kBlend = K % 3;
        const auto& keys = this->m_keys;
        // A modifier without keys (or a two-curve one without a whole pair)
        // is inert.
        const bool usable = kBlend == 0 ? !keys.empty() : keys.size() >= 2;
        if constexpr (kTiming == 0) {
            // The weight is taken before the check for usable keys, so an inert modifier of blend
            // 2 still uses up one random number per frame. Moving the draw below the check would
            // shift the numbers later callers get.
            float w = 0.0f;
            if constexpr (kBlend == 1)
                w = g.m_state.GetParticleRandom(this->m_randomIndex);
            else if constexpr (kBlend == 2)
                w = RandomUnit();
            if (!usable)
                return;
            // Group curves are read at the cycle time itself, while the over-life branch below
            // reads them at a fraction of the particle's life.
            if constexpr (kBlend == 0)
                ApplyToGroup<A>(g, EvaluateCurve(keys, g.m_time), false);
            else
                ApplyToGroup<A>(g, EvaluateCurvePair(keys, g.m_time, w), false);
        } else if constexpr (kTiming == 1) {
            // Drawn ahead of both exits, so blend 2 takes one random number every frame, whether
            // or not a key is crossed.
            float w = 0.0f;
            if constexpr (kBlend == 1)
                w = g.m_state.GetParticleRandom(this->m_randomIndex);
            else if constexpr (kBlend == 2)
                w = RandomUnit();
            if (!usable)
                return;
            // A result equal to the key count means no key was crossed in this step.
            const size_t crossed = FindCrossedKey(keys, g.m_time, g.m_step);
            if (crossed == keys.size())
                return;
            if constexpr (kBlend == 0) {
                ApplyToGroup<A>(g, keys[crossed].value, true);
            } else {
                // The two values to mix are the crossed key and the one after it. A list loaded
                // through LoadLegacyKeys may end in a single key, which has no partner to read.
                if (crossed + 1 >= keys.size())
                    return;
                ApplyToGroup<A>(
                    g, Settle(MixValue(Settle(keys[crossed].value), Settle(keys[crossed + 1].value), w)),
                    true);
            }
        } else {
            // Emission rate, life and spawn box have no target on a particle, so one-curve kinds
            // leave at once. Two-curve kinds still walk the particles: blend 2 draws a number for
            // each match, and the value is dropped.
            if constexpr (!HasParticleTarget(A) && kBlend == 0)
                return;
            if (!usable)
                return;
            for (cParticle& p : g.m_particles) {
                // The life test keeps the division below from meeting zero, and its negated form
                // rejects NaN as well. The choice test lets through only the alternative this
                // particle drew for the attribute when it spawned.
                if (!(p.m_life > 0.0f) || p.m_choice[A] != this->m_alternativeIndex)
                    continue;
                // Ages advance later, in IntegrateParticle, so a particle spawned this frame is
                // read at 0. Age 1 of life 4 reads the curve at 0.25.
                const float t = p.m_age / p.m_life;
                if constexpr (kBlend == 0) {
                    ApplyToParticle<A>(p, EvaluateCurve(keys, t));
                } else {
                    const float w = kBlend == 1 ? p.GetParticleRandom(this->m_randomIndex) : RandomUnit();
                    if constexpr (HasParticleTarget(A))
                        ApplyToParticle<A>(p, EvaluateCurvePair(keys, t, w));
                }
            }
        }
    }
};

using cCreator = std::unique_ptr<cParticleModifier> (*)(bool);

template <int A, int K>
std::unique_ptr<cParticleModifier> MakeModifier(bool alternative) {
    return std::make_unique<cModifier<A, K>>(alternative);
}

// Attributes run fastest in the table, which must agree with the index in Create: kind 4,
// attribute 8 sits at 4 x 21 + 8 = 92, and 92 / 21 = 4 with remainder 8.
template <size_t... I>
constexpr std::array<cCreator, sizeof...(I)> MakeCreators(std::index_sequence<I...>) {
    return {&MakeModifier<static_cast<int>(I % kParticleAttributeCount),
                          static_cast<int>(I / kParticleAttributeCount)>...};
}

// Naming each pair here is what makes the compiler build all the modifier classes.
constexpr auto kCreators =
    MakeCreators(std::make_index_sequence<kParticleAttributeCount * kParticleKindCount>());

}  // namespace

eParticleValueType GetAttributeValueType(int attribute) {
    if (attribute == kAttrColor)
        return eParticleValueType::Color;
    return IsVectorAttribute(attribute) ? eParticleValueType::Vector : eParticleValueType::Scalar;
}

size_t GetKeySize(int attribute) {
    switch (GetAttributeValueType(attribute)) {
    case eParticleValueType::Color:
        return 20;
    case eParticleValueType::Vector:
        return 16;
    default:
        return 8;
    }
}

// Modifiers are made only through the instance from Get, so the random table is filled before one
// of them can look up a weight.
cParticleModifierFactory::cParticleModifierFactory() {
    FillParticleRandom();
}

cParticleModifierFactory& cParticleModifierFactory::Get() {
    static cParticleModifierFactory factory;
    return factory;
}

std::unique_ptr<cParticleModifier> cParticleModifierFactory::Create(int kind, int attribute,
                                                                    bool alternative) const {
    // Both numbers can come straight from a file; this is what keeps the table index below in
    // range.
    if (kind < 0 || kind >= kParticleKindCount || attribute < 0 || attribute >= kParticleAttributeCount)
        return nullptr;
    return kCreators[static_cast<size_t>(kind * kParticleAttributeCount + attribute)](alternative);
}

bool cParticleModifier::SetStoredKeys(const std::vector<float>& values) {
    // Values per key: 2 for scalars, 4 for vectors, 5 for colours. Ten values make two colour
    // keys, while eleven are refused and leave the present keys untouched.
    const size_t perKey = GetKeySize(m_attribute) / 4;
    if (values.size() % perKey != 0)
        return false;
    // Through the stored layout, so the one key reader fills the keys.
    std::vector<uint8_t> bytes;
    // Emits the low byte first by shifting, so the bytes are little-endian on any host, as the
    // record layout demands.
    const auto put = [&bytes](uint32_t word) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(word >> shift));
    };
    put(static_cast<uint32_t>(values.size() / perKey));
    for (float value : values) {
        uint32_t word = 0;
        std::memcpy(&word, &value, 4);
        put(word);
    }
    cBinaryReader in(bytes, "modifier keys");
    // An empty list of values arrives as a count of 0, which passes and clears the keys. An odd
    // count for a two-curve kind fails and clears them too.
    return LoadKeys(in);
}

std::unique_ptr<cParticleModifier> ReadModifierRecord(cBinaryReader& in) {
    int32_t attribute = 0, kind = 0;
    uint8_t flag = 0;
    if (!in.ReadI32(attribute) || !in.ReadI32(kind) || !in.ReadU8(flag)) {
        in.Fail("modifier record");
        return nullptr;
    }
    std::unique_ptr<cParticleModifier> modifier =
        cParticleModifierFactory::Get().Create(kind, attribute, flag != 0);
    if (!modifier) {
        // The size of the key body depends on the attribute: nothing after
        // this record can be read.
        in.Fail("modifier (unknown kind and attribute)");
        return nullptr;
    }
    // LoadKeys has already put the reader into its failed state, so no second error is raised
    // here.
    if (!modifier->LoadKeys(in))
        return nullptr;
    return modifier;
}

bool WriteModifierRecord(cStream& out, const cParticleModifier& modifier) {
    // The flag is written as 1 whatever non-zero byte was read. A failed write ends the chain and
    // leaves the record cut short in the stream.
    const uint8_t flag = modifier.m_isAlternative ? 1 : 0;
    return WriteU32(out, static_cast<uint32_t>(modifier.m_attribute)) &&
           WriteU32(out, static_cast<uint32_t>(modifier.m_kind)) && out.Write(&flag, 1) == 1 &&
           modifier.SaveKeys(out);
}
