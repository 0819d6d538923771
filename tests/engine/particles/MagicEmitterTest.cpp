// The magic emitter: its instance's play states, its drawing in batches, its
// saved state and the library calls made under cMagicLock while effects load
// on another thread.

#include "core/MemoryStream.h"
#include "core/Singleton.h"
#include "engine/particles/MagicEmitter.h"
#include "engine/particles/MagicLock.h"
#include "platform/gpu/RecordingBackend.h"
#include "platform/particles/EffectFormat.h"
#include "tests/engine/graphics/RecordingDeviceTest.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace {

// 100 particles a second for one second; each lives two seconds.
sEffectEmitter Effect(const std::string& name = "glow") {
    // These figures fix the counts the state table expects: 100 particles per second of library
    // time up to 1 s, a steady 100 until 2 s, then a fall to none by 3 s, when the last ones born
    // have lived their two seconds.
    sEffectEmitter e;
    e.name = name;
    e.durationMs = 1000.0f;
    e.rate = 100.0f;
    e.lifeMs = 2000.0f;
    e.speed = 30.0f;
    // A single texture, so index 0 is the one that exists; the draw test with index 5 and the
    // texture count of 1 both depend on it.
    e.textures = {"flare.png"};
    return e;
}

// Goes through the real file writer, so a resource in these tests parses the same format as an
// effect on disk.
std::vector<uint8_t> EffectBytes(const sEffectEmitter& e) {
    sEffectFile file;
    file.emitters = {e};
    return WriteEffectFile(file);
}

// Asks the library for the first render list and reads its size. It calls the library directly and
// takes no lock itself, so a caller that shares the library with another thread has to hold
// cMagicLock.
int ParticleCount(HM_EMITTER emitter) {
    sMagicRenderList list;
    Magic_CreateFirstRenderedParticlesList(emitter, &list);
    return list.particlesCount;
}

// The resource "glow" (and with Add more) registered for the test.
class MagicEmitterTest : public ::testing::Test {
protected:
    // "glow" is added before anything else, so m_resources.front() is "glow" in every test of this
    // fixture and the derived one.
    void SetUp() override { Add("glow", Effect()); }
    // Resources are unregistered while they still exist, so no registered entry is left pointing
    // at an object that clear() frees. The singletons are destroyed last, after everything that
    // was registered with them.
    void TearDown() override {
        for (auto& resource : m_resources)
            resource->Unregister();
        m_resources.clear();
        SingletoneBase::DestroyAll();
    }
    // Registers an effect read from memory under the given name. The returned reference stays
    // valid when more effects are added, because the vector moves only the owning pointers and not
    // the resources.
    cMagicEmitterResource& Add(const std::string& name, const sEffectEmitter& e) {
        const std::vector<uint8_t> bytes = EffectBytes(e);
        auto stream = std::make_shared<cMemoryStream>();
        stream->Write(bytes.data(), uint32_t(bytes.size()));
        auto resource = std::make_unique<cMagicEmitterResource>(name, cResourceSource(stream, ""));
        resource->Register();
        // Held by the test, so objects that come and go do not unload it.
        resource->AddRef();
        m_resources.push_back(std::move(resource));
        return *m_resources.back();
    }
    // Runs the visual for seconds in frames of 1/64 s (exact in binary).
    static void Run(cMagicEmitterVisual& visual, float seconds) {
        // The frame count is rounded, so the time run can differ slightly from the time asked: 0.3
        // s is 19.2 frames, runs 19 and gives about 0.297 s. Expected values have to leave room
        // for up to half a frame.
        for (long i = std::lround(seconds * 64.0f); i > 0; --i)
            visual.Update(1.0f / 64.0f);
    }

    // Owns the resources for the length of one test; "glow" is the first element.
    std::vector<std::unique_ptr<cMagicEmitterResource>> m_resources;
};

// An empty or unknown emitter name falls back to the first emitter of the file, so a loaded
// resource gives a usable handle for all three names here. One that failed to load gives 0.
TEST_F(MagicEmitterTest, ResourceGivesItsEmitterByAnyName) {
    cMagicEmitterResource& resource = *m_resources.front();
    HM_EMITTER first = resource.GetEmitter("glow");
    EXPECT_NE(first, 0);
    EXPECT_EQ(resource.GetEmitter(""), first);
    EXPECT_EQ(resource.GetEmitter("unknown"), first);
    // The capture has to exist before LoadBytes runs, or the failure line would be missed.
    cLogCapture log;
    cMagicEmitterResource broken("broken", cResourceSource());
    const uint8_t junk[4] = {1, 2, 3, 4};
    EXPECT_FALSE(broken.LoadBytes(junk));
    EXPECT_TRUE(log.Contains("failed to load magic emitter"));
    EXPECT_EQ(broken.GetEmitter("glow"), 0);
}

// Steps: 'R' restart, 'S' stop, 'U' update by value seconds, 'P' set position
// to value, 'I' interrupt (value != 0), 'D' set the delay to value.
struct sStateCase {
    const char* what;
    // Steps run in order on a fresh instance; the value is ignored by 'R' and 'S'.
    std::vector<std::pair<char, float>> steps;
    // True from the restart on, also while the delay is still counting down; InInterval is
    // expected to agree with it in each case.
    bool active;
    // True only once the delay is over and the library itself plays the effect.
    bool running;
    int particles;  // -1: not checked
};

// Drives one instance per case through a short script and checks its flags and particle count at
// the end. The delay is kept outside the library, which is why waiting and running are told apart.
TEST_F(MagicEmitterTest, InstanceStateMachine) {
    // Counts follow from library time, that is, time minus delay. "position past the delay": 1.5 s
    // less a delay of 1 s is 0.5 s, so 50 particles. "interrupt while running": emission stops at
    // 0.3 s with 30 alive; at 1.3 s all still live, while at 2.8 s the last, born near 0.3 s, has
    // been dead for half a second.
    const sStateCase cases[] = {
        {"fresh", {}, false, false, 0},
        {"restart without delay runs at once", {{'R', 0}}, true, true, 0},
        {"running", {{'R', 0}, {'U', 0.5f}}, true, true, 50},
        {"waits for its delay", {{'D', 2}, {'R', 0}, {'U', 1.0f}}, true, false, 0},
        {"starts once the delay is over", {{'D', 2}, {'R', 0}, {'U', 1.0f}, {'U', 1.0f}}, true, true, 0},
        {"a restart with a delay keeps a running effect going",
         {{'R', 0}, {'U', 0.5f}, {'D', 2}, {'R', 0}, {'U', 0.1f}},
         true,
         true,
         60},
        {"position inside the delay starts the library at 0",
         {{'D', 2}, {'R', 0}, {'P', 1.5f}},
         true,
         false,
         0},
        {"position past the delay", {{'D', 1}, {'R', 0}, {'U', 1.0f}, {'P', 1.5f}}, true, true, 50},
        {"interrupt(false) while waiting changes nothing", {{'D', 2}, {'R', 0}, {'I', 0}}, true, false, 0},
        {"interrupt while waiting stops at once", {{'D', 2}, {'R', 0}, {'I', 1}}, false, false, 0},
        {"interrupt while running lets particles live",
         {{'R', 0}, {'U', 0.3f}, {'I', 1}, {'U', 1.0f}},
         true,
         true,
         30},
        {"an interrupted effect ends when they die",
         {{'R', 0}, {'U', 0.3f}, {'I', 1}, {'U', 2.5f}},
         false,
         false,
         0},
        {"an effect ends by itself", {{'R', 0}, {'U', 3.1f}}, false, false, 0},
        {"stop", {{'R', 0}, {'U', 0.5f}, {'S', 0}}, false, false, 0},
    };
    for (const sStateCase& c : cases) {
        // A new instance per case, so no delay or play state leaks from one script to the next.
        cMagicEmitterInstance instance;
        instance.Create(*m_resources.front(), "");
        ASSERT_NE(instance.GetHandle(), 0);
        // Covers the steps and the direct library call in ParticleCount. Declared after the
        // instance, it is released before the instance is destroyed.
        cMagicLockGuard lock;
        for (auto [op, value] : c.steps) {
            switch (op) {
            case 'R':
                instance.Restart();
                break;
            case 'S':
                instance.Stop();
                break;
            case 'P':
                instance.SetPosition(value);
                break;
            case 'I':
                instance.Interrupt(value != 0.0f);
                break;
            case 'D':
                instance.SetDelay(value);
                break;
            case 'U':
                // Many small frames rather than one large step, as in play. 1/64 is exact in
                // binary, so two updates of 1.0 s add up to exactly 2 s and the delay of 2 ends on
                // the last frame.
                for (long i = std::lround(value * 64.0f); i > 0; --i)
                    instance.Update(1.0f / 64.0f);
                break;
            }
        }
        EXPECT_EQ(instance.IsActive(), c.active) << c.what;
        EXPECT_EQ(instance.IsRunning(), c.running) << c.what;
        EXPECT_EQ(instance.InInterval(), c.active) << c.what;
        if (c.particles >= 0) {
            // A tolerance of one absorbs the rounding to whole frames: 0.5 s plus 0.1 s is 32 + 6
            // frames, or 0.594 s, which gives about 59 particles where 60 is expected.
            EXPECT_NEAR(ParticleCount(instance.GetHandle()), c.particles, 1) << c.what;
        }
    }
}

// Play takes either an emitter name or the word "interrupt". A name that is not the current
// emitter starts nothing, and an interrupt acts differently inside the delay and after it.
TEST_F(MagicEmitterTest, ObjectPlaysByEmitterNameAndInterrupt) {
    cMagicEmitter object("fx", nullptr);
    object.GetProperties().SetByName("emitter", "glow");
    object.GetProperties().SetByName("delay", "0.5");
    cMagicEmitterVisual& visual = object.GetMagicVisual();
    EXPECT_EQ(visual.GetCurrentName(), "glow");
    EXPECT_TRUE(visual.IsCurrent("glow"));
    // Delay plus emission time, 0.5 + 1.0; the two seconds the last particles live on are not
    // counted.
    EXPECT_FLOAT_EQ(visual.GetLength(), 1.5f);
    visual.Play("other");
    EXPECT_FALSE(visual.IsPlaying());
    visual.Play("glow");
    EXPECT_TRUE(visual.IsPlayingNamed("glow"));
    visual.Update(0.3f);  // the restart frame does not advance
    EXPECT_FLOAT_EQ(visual.GetTime(), 0.0f);
    visual.Play("interrupt");  // still inside the delay: stops at once
    EXPECT_FALSE(visual.IsPlaying());

    visual.Play("glow");
    // 64 frames, the first of which does not advance, give about 0.98 s. That is past the delay of
    // 0.5 s, so the library is running and has particles alive.
    Run(visual, 1.0f);
    EXPECT_TRUE(visual.GetInstance().IsRunning());
    // Particles are alive now, so the interrupt only ends emission and the visual keeps playing.
    // The last of them dies within two seconds, which the 3 s run below more than covers.
    visual.Play("interrupt");
    EXPECT_TRUE(visual.IsPlaying());
    Run(visual, 3.0f);
    EXPECT_FALSE(visual.IsPlaying());
}

TEST_F(MagicEmitterTest, SimOverParentZeroSetsTheFlag) {
    cMagicEmitter object("fx", nullptr);
    // Set before OnLoaded, while the emitter is chosen only after it, so the emitter is picked
    // with the flag already in effect.
    object.GetProperties().SetByName("sim_over_parent", "0");
    object.OnLoaded();
    // No visible query: the flag only changes where the effect runs; with 0
    // levels that is the owner itself, so a moved owner keeps the effect at 0.
    object.GetProperties().SetByName("emitter", "glow");
    EXPECT_TRUE(object.GetMagicVisual().IsCurrent("glow"));
}

// Changing the emitter property must release the old copy of the effect and replace its texture
// list, not add to either.
TEST_F(MagicEmitterTest, SecondResourceReplacesCopyAndTextures) {
    sEffectEmitter other = Effect("rain");
    other.textures = {"drop.png", "splash.png"};
    Add("rain", other);
    // Taken after both resources are loaded, so their own handles are part of the base and any
    // increase comes from the object's copy.
    const size_t before = Magic_CountHandles();
    {
        cLogCapture log;
        cMagicEmitter object("fx", nullptr);
        object.GetProperties().SetByName("emitter", "glow");
        EXPECT_EQ(object.GetMagicVisual().GetTextureCount(), 1u);
        object.GetProperties().SetByName("emitter", "rain");
        // The count is that of the effect's texture names. It is 2 even though loading "drop"
        // fails and is logged, so indices keep their meaning.
        EXPECT_EQ(object.GetMagicVisual().GetTextureCount(), 2u);
        EXPECT_EQ(object.GetMagicVisual().GetCurrentName(), "rain");
        EXPECT_EQ(Magic_CountHandles(), before + 1) << "only the current copy is alive";
        EXPECT_TRUE(log.Contains("magic texture loading failed drop"));
    }
    // The object went out of scope with the block and its copy went with it, so the count is back
    // at the base.
    EXPECT_EQ(Magic_CountHandles(), before);
}

// Adds a graphics device on a recording backend, so draw calls can be counted without a real GPU.
class MagicEmitterDrawTest : public MagicEmitterTest {
protected:
    void SetUp() override {
        MagicEmitterTest::SetUp();
        cVideoSettings settings;
        settings.window = true;
        // A fixed desktop has to be in place before the device is created, so that windowed mode
        // does not depend on the monitor of the machine running the test.
        GetGraphics()->OverrideDesktop(1920, 1080, sIntRect{0, 0, 1920, 1040});
        auto backend = std::make_unique<cRecordingBackend>();
        // The raw pointer is taken before the move, since the unique_ptr is empty afterwards.
        m_backend = backend.get();
        ASSERT_TRUE(GetGraphics()->CreateDeviceWithBackend(settings, std::move(backend)));
    }
    // Borrowed: the graphics object owns the backend, so this is valid only while the device
    // exists.
    cRecordingBackend* m_backend = nullptr;
};

// 4500 a second for 0.1 s makes 450 particles, and a life of 10 s keeps all of them alive until
// the draw.
TEST_F(MagicEmitterDrawTest, FourHundredFiftyParticlesDrawInBatchesOf200) {
    sEffectEmitter many = Effect("many");
    many.durationMs = 100.0f;
    many.rate = 4500.0f;
    many.lifeMs = 10000.0f;
    Add("many", many);
    cMagicEmitter object("fx", nullptr);
    object.GetProperties().SetByName("emitter", "many");
    cMagicEmitterVisual& visual = object.GetMagicVisual();
    visual.Play("many");
    // Eight frames less the skipped one leave 7/64 s, about 0.109 s, just past the 0.1 s of
    // emission.
    Run(visual, 0.125f);  // the first frame after the play is skipped
    ASSERT_EQ(ParticleCount(visual.GetInstance().GetHandle()), 450);
    // Drops the calls recorded so far, leaving only those of this Render.
    m_backend->ClearCalls();
    visual.Render();
    std::vector<uint32_t> triangles;
    for (const sGpuCall& call : m_backend->GetCalls())
        if (call.kind == GPU_CALL_DRAW_INDEXED)
            triangles.push_back(call.value);
    // Each particle is a quad of two triangles, so batches of 200, 200 and 50 particles draw 400,
    // 400 and 100.
    EXPECT_EQ(triangles, (std::vector<uint32_t>{400, 400, 100}));
}

TEST_F(MagicEmitterDrawTest, BadTextureIndexIsLoggedAndNotDrawn) {
    sEffectEmitter bad = Effect("bad");
    bad.textureIndex = 5;
    Add("bad", bad);
    cMagicEmitter object("fx", nullptr);
    object.GetProperties().SetByName("emitter", "bad");
    cMagicEmitterVisual& visual = object.GetMagicVisual();
    visual.Play("bad");
    // Long enough for particles to exist, so the absence of draw calls comes from the texture
    // index and not from an empty effect.
    Run(visual, 0.2f);
    m_backend->ClearCalls();
    cLogCapture log;
    visual.Render();
    EXPECT_EQ(m_backend->Count(GPU_CALL_DRAW_INDEXED), 0u);
    EXPECT_TRUE(log.Contains("texture 5 of 1 does not exist"));
}

// Restores a saved effect into a second object, runs both for the same time and compares their
// saved bytes. Anything left out of the state that affects the simulation would make the two drift
// apart.
TEST_F(MagicEmitterTest, SaveAndLoadResumeMidFlightExactly) {
    cMagicEmitter live("fx", nullptr);
    live.GetProperties().SetByName("emitter", "glow");
    live.GetProperties().SetByName("delay", "0.2");
    cMagicEmitterVisual& visual = live.GetMagicVisual();
    visual.Play("glow");
    // About 0.89 s on the visual's clock, or 0.69 s of library time after the delay: emission is
    // still going, so the state holds live particles and an unfinished emitter.
    Run(visual, 0.9f);
    cMemoryStream saved;
    visual.SaveState(saved);

    // Never played: LoadState alone has to bring it into the playing state.
    cMagicEmitter restored("fx", nullptr);
    restored.GetProperties().SetByName("emitter", "glow");
    restored.GetProperties().SetByName("delay", "0.2");
    // Saving leaves the stream at its end, so it has to be rewound before the load.
    saved.Seek(0, eSeekOrigin::Start);
    restored.GetMagicVisual().LoadState(saved);
    EXPECT_TRUE(restored.GetMagicVisual().IsPlaying());
    EXPECT_FLOAT_EQ(restored.GetMagicVisual().GetTime(), visual.GetTime());

    Run(visual, 0.5f);
    Run(restored.GetMagicVisual(), 0.5f);
    cMemoryStream a, b;
    visual.SaveState(a);
    restored.GetMagicVisual().SaveState(b);
    // Sizes are compared first and stop the test, since a different particle count already shows
    // up as a different length.
    ASSERT_EQ(a.GetSize(), b.GetSize());
    EXPECT_EQ(std::vector<uint8_t>(a.GetData(), a.GetData() + a.GetSize()),
              std::vector<uint8_t>(b.GetData(), b.GetData() + b.GetSize()));
}

TEST_F(MagicEmitterTest, InactiveStateIsFiveBytesAndStopsOnLoad) {
    cMagicEmitter object("fx", nullptr);
    object.GetProperties().SetByName("emitter", "glow");
    cMemoryStream saved;
    object.GetMagicVisual().SaveState(saved);
    // Four bytes of version and one for the active flag; an inactive emitter writes nothing after
    // them.
    EXPECT_EQ(saved.GetSize(), 5u);
    // Started on purpose, so that being stopped afterwards can only be the work of LoadState.
    object.GetMagicVisual().Play("glow");
    saved.Seek(0, eSeekOrigin::Start);
    object.GetMagicVisual().LoadState(saved);
    EXPECT_FALSE(object.GetMagicVisual().IsPlaying());
}

// Each damaged state must leave the emitter stopped and name the part that failed. Damage inside
// the library's own block is treated differently and is checked separately at the end.
TEST_F(MagicEmitterTest, DamagedStateStopsTheEmitterWithALogLine) {
    cMagicEmitter live("fx", nullptr);
    live.GetProperties().SetByName("emitter", "glow");
    live.GetMagicVisual().Play("glow");
    Run(live.GetMagicVisual(), 0.4f);
    cMemoryStream good;
    live.GetMagicVisual().SaveState(good);
    const std::vector<uint8_t> bytes(good.GetData(), good.GetData() + good.GetSize());
    // Changes one byte in a copy of the good state, so each such case has a single fault and the
    // named check is the one that fires.
    auto with = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> b = bytes;
        b[at] = value;
        return b;
    };
    // The version starts at byte 0 and the active flag is byte 4. Nine bytes hold both and then
    // end inside the settings; an empty stream already fails at the version, the first thing read.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"version", with(0, 2), "(version)"},
        {"active flag", with(4, 7), "(active flag)"},
        {"length past the end", with(12, 0xFF), "(length)"},
        {"cut", {bytes.begin(), bytes.begin() + 9}, "(settings)"},
        {"empty", {}, "(version)"},
    };
    for (const auto& c : cases) {
        cMagicEmitter target("fx", nullptr);
        target.GetProperties().SetByName("emitter", "glow");
        // Playing before the load, so the check below proves that the damaged state stopped it.
        target.GetMagicVisual().Play("glow");
        cMemoryStream in;
        in.Write(c.bytes.data(), uint32_t(c.bytes.size()));
        in.Seek(0, eSeekOrigin::Start);
        cLogCapture log;
        target.GetMagicVisual().LoadState(in);
        EXPECT_FALSE(target.GetMagicVisual().IsPlaying()) << c.what;
        EXPECT_TRUE(log.Contains(c.message)) << c.what;
    }
    // A library state that lies is logged; the settings stay restored.
    std::vector<uint8_t> lying = bytes;
    // Flipping all bits changes the byte whatever its value was. The outer fields stay intact, so
    // the state passes the emitter's own checks and is refused by the library.
    lying[15] ^= 0xFF;  // inside the library's own version
    cMagicEmitter target("fx", nullptr);
    target.GetProperties().SetByName("emitter", "glow");
    cMemoryStream in;
    in.Write(lying.data(), uint32_t(lying.size()));
    in.Seek(0, eSeekOrigin::Start);
    cLogCapture log;
    target.GetMagicVisual().LoadState(in);
    EXPECT_TRUE(log.Contains("KV_VERIFY FAILED: ret != MAGIC_ERROR"));
    // This target was never played, so it can only be playing because the settings were restored
    // before the library refused its block.
    EXPECT_TRUE(target.GetMagicVisual().IsPlaying());
}

// Effects load on a loader thread while the main thread saves, loads and sets
// "random" under the lock (run under ThreadSanitizer in CI).
TEST_F(MagicEmitterTest, LoaderThreadAndStateCallsShareTheLock) {
    cMagicEmitter object("fx", nullptr);
    object.GetProperties().SetByName("emitter", "glow");
    object.GetMagicVisual().Play("glow");
    Run(object.GetMagicVisual(), 0.3f);
    // Built before the thread starts and only read afterwards, so sharing it by reference needs no
    // lock.
    const std::vector<uint8_t> bytes = EffectBytes(Effect("loaded"));
    std::thread loader([&] {
        for (int i = 0; i < 100; ++i) {
            // A local, unregistered resource on each pass: the two threads share no object of the
            // test, only the library behind the lock.
            cMagicEmitterResource resource("loaded", cResourceSource());
            resource.LoadBytes(bytes);
            resource.Unload();
        }
    });
    for (int i = 0; i < 100; ++i) {
        cMemoryStream state;
        object.GetMagicVisual().SaveState(state);
        state.Seek(0, eSeekOrigin::Start);
        object.GetMagicVisual().LoadState(state);
        // Alternates between "0" and "1", so the value changes on each pass after the first.
        object.GetProperties().SetByName("random", i % 2 ? "1" : "0");
    }
    // Has to come before the end of the scope: the thread uses bytes by reference, and destroying
    // a thread that is still joinable terminates the program.
    loader.join();
    EXPECT_TRUE(object.GetMagicVisual().IsPlaying());
}

}  // namespace
