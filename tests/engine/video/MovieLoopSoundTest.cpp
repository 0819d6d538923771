// A looping movie with sound on a model, on a real GL context, its sound on
// OpenAL Soft's loopback device: each pass of the picture takes the movie's
// length, and the sound starts again with every pass. The movie's sound
// does not loop by itself, so a clock that followed a finished channel would
// be pulled back to the end of the audio right after each loop and the
// picture would skip the start of every pass after the first. Game time is
// stepped with a fixed frame time; each frame the sound manager ticks and
// renders one frame time of samples, so every run hears the same and the
// sound keeps pace with the picture.

#include "core/Singleton.h"
#include "engine/image/TextureResource.h"
#include "engine/model/GSceneResource.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/SoundChannel.h"
#include "engine/sound/SoundManager.h"
#include "engine/video/ColourTables.h"
#include "engine/video/MovieResource.h"
#include "engine/video/MovieState.h"
#include "tests/engine/graphics/GlGraphicsTest.h"
#include "tests/engine/resources/ResourceTestUtil.h"
#include "tests/engine/sound/LoopbackSound.h"
#include "tests/support/TempFolder.h"
#include "tools/movie_maker/MovieMaker.h"
#include "tools/scene_writer/SceneWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kLoopRate = 44100;
constexpr float kLoopFrameTime = 0.04f;

class MovieLoopSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // OpenAL reads its driver list once: the other movie tests of this
        // program need the null driver, whichever runs first.
        setenv("ALSOFT_DRIVERS", "null", 1);
        ASSERT_TRUE(StartGlGraphics("movie_loop_sound_test", 320, 240));
        BuildConversionTables();
        UseLoopbackSoundDevice(kLoopRate);
        ASSERT_TRUE(GetSoundManager()->IsDeviceOk());
        GetSoundManager()->SetClock([this] { return m_soundClock; });
        RegisterMovieResourceType();
        RegisterTextureTypes(*GetResourceManager(), GetServiceTextureDefaults);
        RegisterGSceneResourceType();

        // 10 frames at 25 fps with a tone as long: a pass of 0.4 s.
        sMovieSpec spec;
        spec.frames = 10;
        std::vector<uint8_t> webm;
        std::string error;
        ASSERT_TRUE(MakeMovie(spec, webm, error)) << error;
        m_folder.WriteFile("data/waves.webm", std::string(webm.begin(), webm.end()));
        const std::vector<uint8_t> scene =
            BuildSceneFromText("quad tv texture=frame at=0,0,0 size=320,240\n", &error);
        ASSERT_FALSE(scene.empty()) << error;
        m_folder.WriteFile("data/screen.gscene", std::string(scene.begin(), scene.end()));
        GetResourceManager()->AddFile(m_folder.Path() + "/data");
    }
    void TearDown() override {
        SingletoneBase::DestroyAll();
        cSoundManager::SetDeviceOptions(sSoundDeviceOptions());
    }

    void TickSound() {
        m_soundClock += kLoopFrameTime;
        cSoundManager* sound = GetSoundManager();
        sound->OnSoundThreadTick();
        std::vector<float> samples;
        RenderLoopbackSound(*sound, kLoopRate, kLoopFrameTime, samples);
    }

    double m_soundClock = 0.0;
    cTempFolder m_folder;
    cScopedCurrentFolder m_current{m_folder.Path()};
};

}  // namespace

TEST_F(MovieLoopSoundTest, EachPassTakesTheMoviesLengthAndTheSoundStartsAgainWithIt) {
    cMovieState state;
    state.GetInstance().SetModel("screen.tv");
    ASSERT_FALSE(state.GetInstance().GetMaterials().empty());
    state.SetMovie("waves");
    ASSERT_NE(state.GetChannel(), nullptr) << "the movie's sound plays on an effects channel";
    state.SetLoop(true);
    state.Restart();

    // 4 s of game time: ten passes of 0.4 s. A pass starts where the clock
    // goes back; the frame after it shows the clock one frame in, and no
    // clock runs past the movie's end.
    std::vector<float> passLengths;
    std::vector<float> clocksAfterLoop;
    float previous = 0.0f, passStart = 0.0f, played = 0.0f, latest = 0.0f;
    bool looped = false;
    for (int frame = 0; frame < 100; ++frame) {
        state.Update(kLoopFrameTime);
        played += kLoopFrameTime;
        TickSound();
        state.DrawFrame(cColor(1, 1, 1, 1));
        const float clock = state.GetTime();
        latest = std::max(latest, clock);
        if (looped)
            clocksAfterLoop.push_back(clock);
        looped = clock < previous;
        if (looped) {
            passLengths.push_back(played - passStart);
            passStart = played;
        }
        previous = clock;
    }
    ASSERT_GE(passLengths.size(), 8u) << "a looping movie keeps playing";
    EXPECT_LE(passLengths.size(), 10u) << "a pass is never cut short";
    // The first pass is measured from the start; later ones from a loop.
    for (size_t i = 1; i < passLengths.size(); ++i)
        EXPECT_NEAR(passLengths[i], 0.4f, 0.09f) << "pass " << i;
    for (size_t i = 0; i < clocksAfterLoop.size(); ++i)
        EXPECT_LT(clocksAfterLoop[i], 0.1f) << "the clock after loop " << i << " starts the pass again";
    EXPECT_LT(latest, 0.45f) << "no pass runs past the movie's end";
    EXPECT_TRUE(state.IsPlaying());
    EXPECT_TRUE(state.GetChannel()->IsPlaying()) << "the sound plays again in the later passes";
}
