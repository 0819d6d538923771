/*
 * Drives the handle-based Magic_ calls from end to end: an effect file is written to memory and
 * opened, its emitter is loaded and duplicated, and the copy is stepped with Magic_Update, then
 * drawn through render lists or saved as bytes. A test that needs an emitter calls the fixture's
 * Open first; TearDown releases those handles and expects none to remain, so a test must unload
 * whatever else it makes. Times are in milliseconds, and the expected particle counts follow from
 * the emission rate set in Burst.
 */
#include "platform/particles/MagicApi.h"

#include "platform/particles/EffectFormat.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// 100 particles per second for one second, each living 2 s.
sEffectEmitter Burst(const std::string& name = "burst") {
    sEffectEmitter e;
    e.name = name;
    e.durationMs = 1000.0f;
    e.rate = 100.0f;
    // Longer than the duration, so within one run nothing dies while others are still being born:
    // t ms after the start t / 10 particles are alive, 50 at 500 ms.
    e.lifeMs = 2000.0f;
    e.speed = 40.0f;
    e.textures = {"flare.png"};
    return e;
}

// A file opened, its first emitter loaded and a private copy made; all closed
// again at the end.
class ParticleLibrary : public ::testing::Test {
protected:
    // A failed ASSERT leaves only this function, not the test that called it. Handles not reached
    // by then stay 0, and TearDown passes those zeros to the unload calls.
    void Open(const sEffectEmitter& e) {
        sEffectFile file;
        file.emitters = {e};
        std::vector<uint8_t> bytes = WriteEffectFile(file);
        m_file = Magic_OpenFileInMemory(bytes.data(), bytes.size());
        ASSERT_NE(m_file, 0);
        sMagicFindData find;
        std::string name = Magic_FindFirst(m_file, &find, kMagicFindEmitters);
        ASSERT_EQ(name, e.name);
        m_source = Magic_LoadEmitter(m_file, name);
        m_copy = Magic_DuplicateEmitter(m_source);
        ASSERT_NE(m_copy, 0);
    }
    // Releases in the reverse order of Open. The count takes no handle, so it also shows what a
    // test created by itself and did not unload.
    void TearDown() override {
        Magic_UnloadEmitter(m_copy);
        Magic_UnloadEmitter(m_source);
        Magic_CloseFile(m_file);
        EXPECT_EQ(Magic_CountHandles(), 0u);
    }
    // Walks the lists until one comes back with no particles. Each successful
    // Magic_GetNextParticleVertexes fills one quad, so the result is the number of live particles,
    // not of corners.
    int CountVertexes(HM_EMITTER emitter) {
        sMagicRenderList list;
        int count = 0;
        sMagicVertexes v;
        for (Magic_CreateFirstRenderedParticlesList(emitter, &list); list.particlesCount != 0;
             Magic_CreateNextRenderedParticlesList(&list))
            while (Magic_GetNextParticleVertexes(&list, &v))
                ++count;
        return count;
    }
    // Runs ms in frames of 10 ms; the last update's answer.
    static bool Run(HM_EMITTER emitter, double ms) {
        bool running = false;
        // A length that is no multiple of 10 is rounded up to whole frames (95 ms runs ten), and 0
        // runs none and answers false.
        for (double t = 0.0; t < ms; t += 10.0)
            running = Magic_Update(emitter, 10.0);
        return running;
    }
    std::vector<uint8_t> Save(HM_EMITTER emitter) {
        HM_STREAM s = Magic_StreamOpenMemory(nullptr, 0, MAGIC_STREAM_WRITE);
        EXPECT_EQ(Magic_SaveArrayToStream(emitter, s), MAGIC_SUCCESS);
        // The write position is the length of the state here, so it has to be taken before the
        // stream is turned to reading and rewound.
        std::vector<uint8_t> bytes(Magic_StreamGetPosition(s));
        Magic_StreamSetMode(s, MAGIC_STREAM_READ);
        Magic_StreamSetPosition(s, 0);
        EXPECT_EQ(Magic_StreamRead(s, bytes.data(), uint32_t(bytes.size())), MAGIC_SUCCESS);
        Magic_StreamClose(s);
        return bytes;
    }
    // Hands the result back unjudged, since the damaged-state test expects the refusal.
    int Load(HM_EMITTER emitter, const std::vector<uint8_t>& bytes) {
        HM_STREAM s = Magic_StreamOpenMemory(bytes.data(), uint32_t(bytes.size()), MAGIC_STREAM_READ);
        Magic_StreamSetPosition(s, 0);
        int result = Magic_LoadArrayFromStream(emitter, s);
        Magic_StreamClose(s);
        return result;
    }

    HM_FILE m_file = 0;
    HM_EMITTER m_source = 0;
    HM_EMITTER m_copy = 0;
};

TEST_F(ParticleLibrary, EffectEmitsForItsDurationAndEndsWhenParticlesDie) {
    Open(Burst());
    EXPECT_DOUBLE_EQ(Magic_GetDuration(m_copy), 1000.0);
    // A fresh copy stands still until Magic_Restart.
    EXPECT_FALSE(Magic_InInterval(m_copy));
    Magic_Restart(m_copy);
    EXPECT_TRUE(Magic_InInterval(m_copy));
    EXPECT_TRUE(Run(m_copy, 500.0));
    EXPECT_EQ(CountVertexes(m_copy), 50);
    EXPECT_TRUE(Run(m_copy, 500.0));
    EXPECT_EQ(CountVertexes(m_copy), 100);
    // The last particle was born at 1 s and lives 2 s.
    EXPECT_TRUE(Run(m_copy, 1900.0));
    // 2900 ms have passed, so the 90 particles born in the first 900 ms are gone and 10 of the 100
    // are left.
    EXPECT_EQ(CountVertexes(m_copy), 10);
    EXPECT_FALSE(Run(m_copy, 100.0));
    EXPECT_FALSE(Magic_InInterval(m_copy));
    EXPECT_EQ(CountVertexes(m_copy), 0);
}

TEST_F(ParticleLibrary, InterruptStopsEmittingAndLetsParticlesDieOut) {
    sEffectEmitter e = Burst();
    // A looping emitter would go on emitting past its 1000 ms; the interrupt is what ends it here.
    e.loop = true;
    Open(e);
    EXPECT_EQ(Magic_GetLoopMode(m_copy), 1);
    Magic_Restart(m_copy);
    Run(m_copy, 300.0);
    Magic_SetInterrupt(m_copy, true);
    EXPECT_TRUE(Magic_IsInterrupt(m_copy));
    EXPECT_TRUE(Run(m_copy, 1500.0));
    // At 1800 ms the 30 particles born before the interrupt are all younger than 2000 ms, and no
    // new ones have joined them. The next 1000 ms outlast the youngest.
    EXPECT_EQ(CountVertexes(m_copy), 30);
    EXPECT_FALSE(Run(m_copy, 1000.0));
}

TEST_F(ParticleLibrary, TexturesAndListDescribeTheParticleType) {
    sEffectEmitter e = Burst();
    e.textures = {"a.png", "b.png"};
    e.textureIndex = 1;
    e.intense = true;
    Open(e);
    EXPECT_EQ(Magic_GetParticlesTypeCount(m_copy), 1);
    // The texture calls below take no emitter: they answer for the type locked here, and after the
    // unlock the count is back to 0.
    Magic_LockParticlesType(m_copy, 0);
    ASSERT_EQ(Magic_GetTextureCount(), 2);
    sMagicTextureInfo info;
    EXPECT_EQ(Magic_GetTexture(1, &info), MAGIC_SUCCESS);
    EXPECT_EQ(info.fileName, "b.png");
    // Two textures have the indices 0 and 1, so 2 is the first one refused.
    EXPECT_EQ(Magic_GetTexture(2, &info), MAGIC_ERROR);
    Magic_UnlockParticlesType();
    EXPECT_EQ(Magic_GetTextureCount(), 0);

    Magic_Restart(m_copy);
    // One long step has to emit as much as ten short ones: 100 ms at 100 per second gives 10
    // particles.
    Magic_Update(m_copy, 100.0);
    sMagicRenderList list;
    Magic_CreateFirstRenderedParticlesList(m_copy, &list);
    EXPECT_EQ(list.particlesCount, 10);
    EXPECT_EQ(list.textureIndex, 1);
    EXPECT_TRUE(list.intense);
    // The emitter has a single particle type, so the second list is empty; that is the end mark
    // CountVertexes loops on.
    Magic_CreateNextRenderedParticlesList(&list);
    EXPECT_EQ(list.particlesCount, 0);
}

TEST_F(ParticleLibrary, QuadsSitAroundTheEmitterPosition) {
    sEffectEmitter e = Burst();
    // No speed, and equal start and end values for size and colour, keep the quad independent of
    // the particle's age and direction.
    e.speed = 0.0f;
    e.sizeStart = e.sizeEnd = 10.0f;
    e.colorStart = e.colorEnd = 0x80FF0000u;
    Open(e);
    sMagicPosition at{100.0f, 50.0f};
    Magic_SetEmitterPosition(m_copy, &at);
    Magic_Restart(m_copy);
    // 10 ms at 100 per second emits exactly one particle.
    Magic_Update(m_copy, 10.0);
    sMagicRenderList list;
    Magic_CreateFirstRenderedParticlesList(m_copy, &list);
    sMagicVertexes v;
    ASSERT_TRUE(Magic_GetNextParticleVertexes(&list, &v));
    // Half the size of 10 lies on either side of the position: 100 - 5 = 95 and 50 - 5 = 45 at
    // corner 0, 105 and 55 at the opposite corner 2.
    EXPECT_FLOAT_EQ(v.x[0], 95.0f);
    EXPECT_FLOAT_EQ(v.y[0], 45.0f);
    EXPECT_FLOAT_EQ(v.x[2], 105.0f);
    EXPECT_FLOAT_EQ(v.y[2], 55.0f);
    EXPECT_FLOAT_EQ(v.u[2], 1.0f);
    EXPECT_EQ(v.color, 0x80FF0000u);
    EXPECT_FALSE(Magic_GetNextParticleVertexes(&list, &v));
}

TEST_F(ParticleLibrary, RandomModeOffRepeatsEveryRunExactly) {
    Open(Burst());
    // Compares whole saved states, so a restart has to bring back everything that goes into them,
    // not just the particle count.
    auto run = [&](HM_EMITTER h) {
        Magic_Restart(h);
        Magic_Update(h, 700.0);
        return Save(h);
    };
    std::vector<uint8_t> first = run(m_copy);
    EXPECT_EQ(run(m_copy), first);
    Magic_SetRandomMode(m_copy, true);
    EXPECT_NE(run(m_copy), first);
}

TEST_F(ParticleLibrary, SavedStateResumesMidFlightOnAnotherCopy) {
    Open(Burst());
    Magic_Restart(m_copy);
    // 600 ms is inside the 1000 ms of emission, so the state holds live particles and an emitter
    // that has more to emit.
    Magic_Update(m_copy, 600.0);
    std::vector<uint8_t> state = Save(m_copy);
    HM_EMITTER other = Magic_DuplicateEmitter(m_source);
    ASSERT_EQ(Load(other, state), MAGIC_SUCCESS);
    // The other copy was never restarted; loading the state alone sets it running.
    EXPECT_TRUE(Magic_InInterval(other));
    // Both take the same single step, as their saved bytes are compared afterwards.
    Magic_Update(m_copy, 300.0);
    Magic_Update(other, 300.0);
    EXPECT_EQ(Save(other), Save(m_copy));
    Magic_UnloadEmitter(other);
}

TEST_F(ParticleLibrary, DamagedStateIsRefusedAndChangesNothing) {
    Open(Burst());
    Magic_Restart(m_copy);
    Magic_Update(m_copy, 400.0);
    std::vector<uint8_t> state = Save(m_copy);
    // Four kinds of damage: a changed first byte, the last byte missing, one byte too many, and no
    // bytes at all.
    std::vector<uint8_t> wrongVersion = state;
    wrongVersion[0] = 9;
    std::vector<uint8_t> cut(state.begin(), state.end() - 1);
    std::vector<uint8_t> longer = state;
    longer.push_back(0);
    for (const std::vector<uint8_t>& bad : {wrongVersion, cut, longer, std::vector<uint8_t>{}}) {
        // A new capture in each round starts the error count at 0, so each refusal has to log
        // exactly one error.
        cLogCapture log;
        EXPECT_EQ(Load(m_copy, bad), MAGIC_ERROR);
        EXPECT_EQ(log.ErrorCount(), 1);
        // The emitter is not stepped in between, so a load that wrote some fields before it found
        // the damage would show here.
        EXPECT_EQ(Save(m_copy), state);
    }
}

TEST_F(ParticleLibrary, UnknownHandlesAnswerNothing) {
    // Open is not called in this test, so no emitter or file handle exists that this number could
    // match.
    const HM_EMITTER missing = 424242;
    Magic_Restart(missing);
    EXPECT_FALSE(Magic_Update(missing, 10.0));
    EXPECT_FALSE(Magic_InInterval(missing));
    EXPECT_EQ(Magic_GetDuration(missing), 0.0);
    EXPECT_EQ(Magic_GetEmitterName(missing), "");
    EXPECT_EQ(Magic_DuplicateEmitter(missing), 0);
    EXPECT_EQ(Magic_LoadEmitter(missing, "x"), 0);
    sMagicFindData find;
    EXPECT_EQ(Magic_FindFirst(missing, &find, kMagicFindEmitters), "");
    cLogCapture log;
    const uint8_t junk[3] = {1, 2, 3};
    EXPECT_EQ(Magic_OpenFileInMemory(junk, sizeof junk), 0);
    EXPECT_EQ(Magic_OpenFileInMemory(nullptr, 0), 0);
}

// Files opened and emitters run on other threads while this one saves and
// loads state: the library's tables stay whole (run under ThreadSanitizer too).
TEST_F(ParticleLibrary, LoaderThreadsAndStateCallsDoNotCollide) {
    Open(Burst());
    sEffectFile file;
    file.emitters = {Burst("loaded")};
    const std::vector<uint8_t> bytes = WriteEffectFile(file);
    // The threads read bytes by reference, so they have to be joined before it goes out of scope.
    std::vector<std::thread> loaders;
    for (int t = 0; t < 3; ++t)
        loaders.emplace_back([&] {
            // Each round releases the emitter and file it made, which keeps the handle count at 0
            // for TearDown after 3 x 200 rounds.
            for (int i = 0; i < 200; ++i) {
                HM_FILE f = Magic_OpenFileInMemory(bytes.data(), bytes.size());
                HM_EMITTER e = Magic_LoadEmitter(f, "loaded");
                Magic_Restart(e);
                Magic_Update(e, 50.0);
                Magic_UnloadEmitter(e);
                Magic_CloseFile(f);
            }
        });
    Magic_Restart(m_copy);
    Magic_Update(m_copy, 250.0);
    const std::vector<uint8_t> state = Save(m_copy);
    // The copy is loaded over and over but never stepped, so whatever the other threads do, its
    // state at the end has to equal the one saved.
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(Load(m_copy, state), MAGIC_SUCCESS);
        Magic_SetRandomMode(m_copy, false);
    }
    for (std::thread& t : loaders)
        t.join();
    EXPECT_EQ(Save(m_copy), state);
}

}  // namespace
