// Spawning, alternatives, serials, the group state's random weights and the
// emitter instance's play state, with a seeded generator.

#include "core/BinaryReader.h"
#include "core/MemoryStream.h"
#include "core/Random.h"
#include "engine/graphics/Graphics.h"
#include "engine/particles/EmitterSystem.h"
#include "engine/particles/ParticleGroup.h"
#include "tests/engine/particles/ParticleTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StreamBytes.h"

#include <gtest/gtest.h>

namespace {

// Shared by the tests that simulate. The basis comes from an identity view, so an unrotated quad
// lies along the axes and its width can be read from the x of two corners.
const cBillboardBasis kBasis = cBillboardBasis::FromView(cMatrix());
const cColor kWhite(1, 1, 1, 1);

class ParticleGroupTest : public ::testing::Test {
protected:
    // The seed comes first, so whatever is drawn afterwards, by the table fill or by a test,
    // repeats from run to run.
    void SetUp() override {
        SeedRandom(1234);
        cParticleModifierFactory::Get();
        FillParticleRandom();
    }
};

// The sizes are running totals: 0, then 0 + 1 = 1, then 1 + 2 = 3. What a frame comes to owe is
// spawned by the next one, so the first frame shows nothing. Three steps of 0.016 s are far
// shorter than a particle's life, so none has died by then.
TEST_F(ParticleGroupTest, DefaultEmissionOwesParticlesAfterTheSpawnStep) {
    // No group-level modifier: duration 0, so only a looping group spawns.
    auto def = MakeGroupDef({}, {});
    cParticleGroup group(def.get());
    uint32_t count = 0;
    const size_t expected[] = {0, 1, 3};  // spawns 0, then 1, then 2
    for (size_t frame = 0; frame < 3; ++frame) {
        group.Update(cVector3(), kBasis, 0.016f, count, true, kWhite);
        EXPECT_EQ(group.m_particles.size(), expected[frame]) << frame;
    }
    // Without loop a finished group owes nothing.
    cParticleGroup still(def.get());
    // As many frames as the looping group got, so an empty list comes from the missing loop and
    // not from stopping before the owed particles could appear.
    for (int frame = 0; frame < 3; ++frame)
        still.Update(cVector3(), kBasis, 0.016f, count, false, kWhite);
    EXPECT_TRUE(still.m_particles.empty());
}

TEST_F(ParticleGroupTest, EachSpawnTakesTwoSerialsAndTheStateIndexesTheTableFromZero) {
    auto def = MakeGroupDef({}, {});
    cParticleGroup group(def.get());
    // Setting the debt by hand and calling Spawn directly leaves Update out, so the serials below
    // depend on nothing but the two spawns. A debt of 1 is one particle.
    group.m_spawnDebt = 1.0f;
    group.Spawn(cVector3());
    group.m_spawnDebt = 1.0f;
    group.Spawn(cVector3());
    ASSERT_EQ(group.m_particles.size(), 2u);
    EXPECT_EQ(group.m_particles[0].m_serial, 1u);
    EXPECT_EQ(group.m_particles[1].m_serial, 3u);
    // The state holds serial 0 and the first particle 1, so the state's weight 5 is exactly table
    // entry 5.
    EXPECT_EQ(group.m_state.m_serial, 0u);
    EXPECT_EQ(group.m_state.GetParticleRandom(5), GetParticleRandomEntry(5));
    // Serials 1 and 101 must give the same weight 7, which shows that the table index repeats
    // after 100 serials.
    cParticle far = group.m_particles[0];
    far.m_serial += 100;
    EXPECT_EQ(far.GetParticleRandom(7), group.m_particles[0].GetParticleRandom(7));
    // Serials near the top of the counter still index inside the table.
    far.m_serial = 0xFFFFFFFFu;
    // The 32-bit sum 0xFFFFFFFF + 1 wraps to 0 before the table is indexed, hence entry 0.
    EXPECT_EQ(far.GetParticleRandom(1), GetParticleRandomEntry(0));
}

TEST_F(ParticleGroupTest, AlternativesReachOnlyTheParticlesThatChoseThem) {
    // The spawn rate is 0 from time 0 to 10, so the group owes nothing of its own and the 40
    // particles below come from the debt alone. Two size modifiers are flagged as alternatives.
    // The third is not, and its 1000 would stand out in a quad at once.
    auto def =
        MakeGroupDef(List(MakeModifier(0, kAttrSpawnRate, {0, 0, 10, 0})),
                     List(MakeModifier(6, kAttrSize, {0, 10}, true),
                          MakeModifier(6, kAttrSize, {0, 20}, true), MakeModifier(6, kAttrSize, {0, 1000})));
    cParticleGroup group(def.get());
    group.m_spawnDebt = 40.0f;
    uint32_t count = 0;
    group.Update(cVector3(), kBasis, 0.01f, count, false, kWhite);
    ASSERT_EQ(group.m_particles.size(), 40u);
    int chose[2] = {0, 0};
    for (const cParticle& p : group.m_particles) {
        // Must stop the test on failure: the choice indexes chose[2] on the next line, and a
        // larger value would write past it.
        ASSERT_LT(p.m_choice[kAttrSize], 2);
        ++chose[p.m_choice[kAttrSize]];
        EXPECT_EQ(p.m_choice[kAttrColor], kNoAlternative);
        // Half size from the state (driven: 0) plus the chosen modifier only.
        const float expected = p.m_choice[kAttrSize] == 0 ? 10.0f : 20.0f;
        // Corners 0 and 2 lie opposite each other, so their x difference is the whole width. A
        // width above 1000 would mean that the unflagged modifier also reached a particle that has
        // an alternative.
        EXPECT_FLOAT_EQ(p.m_quad[2].x - p.m_quad[0].x, expected);
    }
    // Both alternatives have to turn up among the 40, otherwise the width check would have covered
    // one branch.
    EXPECT_GT(chose[0], 0);
    EXPECT_GT(chose[1], 0);
}

// The extent reaches to both sides of the position: 10 - 2 = 8 to 10 + 2 = 12 on x. With extent 0,
// y and z must equal the given position exactly, which a plain float comparison can check.
TEST_F(ParticleGroupTest, SpawnBoxDrawsOnlyForAxesWithExtent) {
    auto def = MakeGroupDef({}, {});
    cParticleGroup group(def.get());
    group.m_spawnMode = 1;
    group.m_spawnExtent = cVector3(2, 0, 0);
    group.m_spawnDebt = 1.0f;
    SeedRandom(77);
    group.Spawn(cVector3(10, 5, 1));
    const float x = group.m_particles[0].m_origin.x;
    EXPECT_GE(x, 8.0f);
    EXPECT_LE(x, 12.0f);
    EXPECT_EQ(group.m_particles[0].m_origin.y, 5.0f);
    EXPECT_EQ(group.m_particles[0].m_origin.z, 1.0f);
    // One draw for x, then none for choices (no alternatives): the next
    // number is the second of the sequence.
    SeedRandom(77);
    // Stands for the one draw the x axis takes, so the following Random gives the number that must
    // come next after a Spawn from the same seed.
    RandomUnit();
    const int second = Random();
    SeedRandom(77);
    // Set again so that this call owes one particle whatever the first call left; without a spawn
    // there would be no draw to count.
    group.m_spawnDebt = 1.0f;
    group.Spawn(cVector3());
    EXPECT_EQ(Random(), second);
}

// The keys hold 2 from time 0 to 5. The expected 3 is that 2 on top of the 1 s a life has
// undriven, so the modifier adds to the state's value.
TEST_F(ParticleGroupTest, StateLifeSetByAModifierLastsOneFrame) {
    auto def = MakeGroupDef(List(MakeModifier(0, kAttrLife, {0, 2, 5, 2})), {});
    cParticleGroup group(def.get());
    uint32_t count = 0;
    group.Update(cVector3(), kBasis, 0.016f, count, false, kWhite);
    EXPECT_FLOAT_EQ(group.m_state.m_life, 3.0f);
}

// ---- the emitter instance ----

std::unique_ptr<cEmitterData> ShortEffect() {
    auto data = std::make_unique<cEmitterData>();
    // Emits 50 a second for 0.2 s; particles live the undriven 1 s.
    data->m_groups.push_back(MakeGroupDef(List(MakeModifier(0, kAttrSpawnRate, {0, 50, 0.2f, 50})), {}));
    data->m_animationName = "burst";
    return data;
}

TEST_F(ParticleGroupTest, AOneShotEmitterTurnsInactiveByItselfALoopingOneKeepsGoing) {
    auto data = ShortEffect();
    for (bool loop : {false, true}) {
        // The instance is given a plain pointer, so the data is declared before it and outlives
        // both passes of the loop.
        cEmitterInstance emitter(data.get());
        emitter.SetLoop(loop);
        emitter.SetPlaying(true);
        emitter.ResetElapsed();
        uint32_t most = 0;
        // 120 frames of 0.02 s are 2.4 s, twice what the one-shot needs: 0.2 s of emission and 1 s
        // until the last particle is gone.
        for (int frame = 0; frame < 120; ++frame) {
            emitter.Simulate(0.02f, kWhite, &kBasis);
            most = std::max(most, emitter.GetParticleCount());
        }
        // 50 a second for 0.2 s makes about 10 particles, so more than 5 leaves room for how the
        // frames fall.
        EXPECT_GT(most, 5u) << loop;
        EXPECT_EQ(emitter.IsPlaying(), loop);
        EXPECT_EQ(emitter.GetParticleCount() > 0, loop);
        // Ending by itself also puts the elapsed time back to 0; the looping emitter's time is
        // left unchecked.
        if (!loop) {
            EXPECT_EQ(emitter.GetElapsed(), 0.0f);
        }
    }
}

TEST_F(ParticleGroupTest, WithoutACameraOnlyTheTimeAdvances) {
    auto data = ShortEffect();
    cEmitterInstance emitter(data.get());
    emitter.SetPlaying(true);
    // A null basis means no camera: the emitter's own clock moves on by 0.1 s while its groups are
    // not updated, so the group time stays 0.
    emitter.Simulate(0.1f, kWhite, nullptr);
    EXPECT_FLOAT_EQ(emitter.GetElapsed(), 0.1f);
    EXPECT_EQ(emitter.GetGroups()[0]->m_time, 0.0f);
}

TEST_F(ParticleGroupTest, UpdatedWithoutAnyCameraAOneShotStillEnds) {
    // An effect updated before anything was drawn (no view transform) runs
    // on with quads facing the screen, so whoever waits for its end is not
    // held for ever.
    auto data = ShortEffect();
    cEmitterInstance emitter(data.get());
    emitter.SetPlaying(true);
    // Precondition of the test: with a current view transform, Update would have a camera and the
    // case without one would not be run.
    ASSERT_EQ(GetGraphics()->GetCurrentViewTransform(), nullptr);
    for (int frame = 0; frame < 120; ++frame)
        emitter.Update(0.02f, kWhite);
    EXPECT_FALSE(emitter.IsPlaying());
}

TEST_F(ParticleGroupTest, EmitterStateRoundTripsAndShortStatesAreRefused) {
    auto data = ShortEffect();
    cEmitterInstance emitter(data.get());
    emitter.SetPlaying(true);
    // Five frames make 0.1 s, half of the 0.2 s emission, so the state is saved with particles
    // alive and more still to come.
    for (int frame = 0; frame < 5; ++frame)
        emitter.Simulate(0.02f, kWhite, &kBasis);
    ASSERT_GT(emitter.GetParticleCount(), 0u);
    cMemoryStream saved;
    ASSERT_TRUE(emitter.SaveState(saved));
    const auto bytes = StreamBytes(saved);

    cEmitterInstance restored(data.get());
    cBinaryReader in(bytes, "state");
    ASSERT_TRUE(restored.LoadState(in));
    EXPECT_TRUE(restored.IsPlaying());
    EXPECT_FLOAT_EQ(restored.GetElapsed(), emitter.GetElapsed());
    // References, not copies: after the extra frame below they show the new quads of both
    // emitters.
    const auto& a = emitter.GetGroups()[0]->m_particles;
    const auto& b = restored.GetGroups()[0]->m_particles;
    ASSERT_EQ(a.size(), b.size());
    // One more frame gives both the same quads.
    emitter.Simulate(0.02f, kWhite, &kBasis);
    restored.Simulate(0.02f, kWhite, &kBasis);
    // Bounded by both sizes, because the frame just simulated may have changed them since the
    // assertion above.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        EXPECT_EQ(a[i].m_quad[0].x, b[i].m_quad[0].x) << i;

    // Nothing at all, a cut near the start, and one byte short of the whole. A new log and a new
    // instance for each cut keep the error count and the play state from carrying over.
    for (size_t cut : {size_t(0), size_t(10), bytes.size() - 1}) {
        cLogCapture log;
        cEmitterInstance other(data.get());
        cBinaryReader shortIn(std::span<const uint8_t>(bytes.data(), cut), "state");
        EXPECT_FALSE(other.LoadState(shortIn)) << cut;
        EXPECT_EQ(log.ErrorCount(), 1) << cut;
        // The saved state was of a playing emitter, so a load that set the flag before finding the
        // end missing would show here.
        EXPECT_FALSE(other.IsPlaying());
    }
}

}  // namespace
