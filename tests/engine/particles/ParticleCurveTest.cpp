// Curve evaluation, pairs, colour quantisation and the at-keys window.

#include "engine/particles/ParticleCurve.h"
#include "engine/particles/ParticleGroup.h"
#include "tests/engine/particles/ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Keeps the keys in the order given, duplicates of a time included; steps and pairs below depend
// on that order.
std::vector<cScalarKey> Scalars(std::initializer_list<std::pair<float, float>> pairs) {
    std::vector<cScalarKey> keys;
    for (auto [time, value] : pairs)
        keys.push_back({time, value});
    return keys;
}

// Outside its keys a curve holds the end value: the ramp gives 0 at -1 and 10 at 2. Where two keys
// share a time, the later one counts from that time on, so the step is 0 at 0.999 and 5 at 1.0.
TEST(ParticleCurveTest, OneCurveAndPairsGiveTheExampleValues) {
    const auto ramp = Scalars({{0, 0}, {1, 10}});
    const auto step = Scalars({{0, 0}, {1, 0}, {1, 5}, {2, 5}});
    const auto single = Scalars({{0.5f, 7}});
    // Two keys per time form a lower and an upper curve. At 0.5 they are 2 and 12, and halfway
    // between them is 7; past the end 4 and 14 give 9.
    const auto pairs = Scalars({{0, 0}, {0, 10}, {1, 4}, {1, 14}});
    struct sCase {
        const std::vector<cScalarKey>* keys;
        bool pair;
        float t;
        float expected;
    };
    const sCase kCases[] = {
        {&ramp, false, 0.25f, 2.5f},   {&ramp, false, -1.0f, 0.0f},  {&ramp, false, 2.0f, 10.0f},
        {&step, false, 0.999f, 0.0f},  {&step, false, 1.0f, 5.0f},   {&step, false, 1.5f, 5.0f},
        {&single, false, -3.0f, 7.0f}, {&single, false, 9.0f, 7.0f}, {&pairs, true, 0.5f, 7.0f},
        {&pairs, true, -0.5f, 5.0f},   {&pairs, true, 3.0f, 9.0f},
    };
    for (const sCase& c : kCases) {
        // The last argument of EvaluateCurvePair is the position between the two curves, fixed
        // here at the middle.
        const float value = c.pair ? EvaluateCurvePair(*c.keys, c.t, 0.5f) : EvaluateCurve(*c.keys, c.t);
        EXPECT_FLOAT_EQ(value, c.expected) << "t " << c.t << (c.pair ? " (pairs)" : "");
    }
}

TEST(ParticleCurveTest, MixedColoursAreQuantisedSingleKeysAreNot) {
    std::vector<cColorKey> keys(2);
    keys[0].time = 0.0f;
    keys[0].value = cColor(1, 0, 0, 1);
    keys[1].time = 1.0f;
    keys[1].value = cColor(0, 0, 1, 1);
    // Half of 255 is 127.5, cut down to 127, so mixed channels land on 8-bit steps.
    const cColor mid = EvaluateCurve(keys, 0.5f);
    EXPECT_FLOAT_EQ(mid.r, 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(mid.g, 0.0f);
    EXPECT_FLOAT_EQ(mid.b, 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(mid.a, 1.0f);
    keys[0].value = cColor(0.3333f, 0, 0, 1);
    // Before the first key its colour is returned untouched. Quantised, 0.3333 would become
    // 84/255, about 0.3294, and fail here.
    EXPECT_FLOAT_EQ(EvaluateCurve(keys, -1.0f).r, 0.3333f);
}

TEST(ParticleCurveTest, AtKeysActsOnceForTheEarliestKeyOfTheWindow) {
    const auto keys = Scalars({{1.0f, 1}, {1.05f, 2}});
    // The window (0.9, 1.1] holds both keys, and the index of the earlier one is returned. No key
    // in the window gives keys.size().
    EXPECT_EQ(FindCrossedKey(keys, 1.1f, 0.2f), 0u);
    // The next frame's window (1.1, 1.3] holds neither key: 1.05 never acts.
    EXPECT_EQ(FindCrossedKey(keys, 1.3f, 0.2f), keys.size());
    struct sCase {
        float time, step;
        bool crossed;
    };
    // A key exactly at the time acts; one exactly at time - step does not.
    const sCase kEdges[] = {{1.0f, 0.5f, true}, {1.5f, 0.5f, false}, {0.99f, 0.5f, false}};
    const auto one = Scalars({{1.0f, 1}});
    for (const sCase& c : kEdges)
        EXPECT_EQ(FindCrossedKey(one, c.time, c.step) == 0, c.crossed) << c.time << " " << c.step;
}

// The modifier of mode 0 adds rate times step, 30 * 0.1 = 3. The one of mode 3 has a key at 0.5,
// inside the window (0.45, 0.55], and adds its full 30 whatever the step.
TEST(ParticleCurveTest, EmissionRateAddsScaledWhenContinuousAndWholeAtKeys) {
    auto def = MakeGroupDef(
        List(MakeModifier(0, kAttrSpawnRate, {0, 30}), MakeModifier(3, kAttrSpawnRate, {0.5f, 30})), {});
    cParticleGroup group(def.get());
    group.m_time = 0.55f;
    group.m_step = 0.1f;
    for (const auto& m : def->m_groupModifiers)
        m->Apply(group);
    EXPECT_FLOAT_EQ(group.m_spawnDebt, 3.0f + 30.0f);
}

TEST(ParticleCurveTest, DurationIsTheLatestKeyAndZeroWithout) {
    // The keys are time and value pairs, out of order on purpose: 2.5 is the middle time, so the
    // largest one is wanted and not the last.
    EXPECT_FLOAT_EQ(MakeModifier(0, kAttrSize, {0, 1, 2.5f, 1, 1, 1})->GetDuration(), 2.5f);
    EXPECT_FLOAT_EQ(MakeModifier(0, kAttrSize, {})->GetDuration(), 0.0f);
}

// The box key is a time followed by three extents, so -2, 3, 0 becomes 2, 3, 0.
TEST(ParticleCurveTest, SpawnBoxTakesAbsoluteExtentsAndKeylessModifiersAreInert) {
    auto def =
        MakeGroupDef(List(MakeModifier(0, kAttrSpawnBox, {0, -2, 3, 0}), MakeModifier(0, kAttrSize, {})), {});
    cParticleGroup group(def.get());
    // Read before the modifiers run, so the check does not depend on what the default size is.
    const float size = group.m_state.m_size;
    for (const auto& m : def->m_groupModifiers)
        m->Apply(group);
    EXPECT_EQ(group.m_spawnMode, 1u);
    EXPECT_EQ(group.m_spawnExtent, cVector3(2, 3, 0));
    EXPECT_FLOAT_EQ(group.m_state.m_size, size);
}

}  // namespace
