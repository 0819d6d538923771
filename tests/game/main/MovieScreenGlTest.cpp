// The movie screen ("-form movie -play appear") built from the packed demo
// content on a real GL context (SDL's offscreen driver), its sound on OpenAL
// Soft's loopback device: the intro (frame-number bars at 25 fps with a tone)
// shows the frame due at its clock, the clock follows the audio, a skip
// stops it, a looping movie starts its clock again at 0, the cut-out's
// "_alpha" companion cuts its right half away, and the subtitles appear and
// fade in the band under the picture. Game time is stepped with a fixed
// frame time; each 0.2 s of it the sound manager ticks and renders 0.2 s of
// samples. Frames decode inline, as they do before the game starts its
// decode worker: with the worker, a frame it has not finished yet is simply
// not shown, so what a drawn frame shows would depend on how the threads ran
// (the worker's own threading is tested with the video tracks).

#include "core/Singleton.h"
#include "engine/resources/Config.h"
#include "engine/sound/SoundChannel.h"
#include "engine/sound/SoundManager.h"
#include "engine/video/DecodeWorker.h"
#include "engine/video/MoviePlayerObject.h"
#include "tests/game/main/FormScreenGlTest.h"
#include "tests/game/main/LoopbackMovieSound.h"
#include "tools/movie_maker/MovieMaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The intro's picture: the full width, the screen but the 128-pixel band at
// the bottom (window pixels, y down); the subtitles' band under it.
constexpr int kPictureHeight = 640;
// The cut-out's picture (240 x 180) centred at window pixel (864, 534); its
// bottom half holds red, green, blue and white bars, 60 pixels each.
constexpr int kCutoutLeft = 744;
constexpr int kCutoutBarsY = 580;

class MovieScreenGlTest : public cFormScreenGlTest {
protected:
    MovieScreenGlTest() : cFormScreenGlTest("movie", "appear") {}

    void BeforeGameStarts() override { m_sound.Open(); }
    void SetUp() override {
        cFormScreenGlTest::SetUp();
        // Joins the worker; a decode it has not run yet is done inline at
        // the next drawn frame.
        GetDecodeWorkerHolder()->SetWorker(nullptr);
    }
    void TearDown() override {
        cFormScreenGlTest::TearDown();
        cLoopbackMovieSound::Close();
    }

    cMovieVisual& Movie(const char* name) {
        return static_cast<cMoviePlayerObject*>(Find(name))->GetMovieVisual();
    }

    // Game frames, each drawn; the sound keeps pace with the game time
    // unless told to stay silent.
    void Play(float seconds, bool sound = true) {
        for (float t = 0.0f; t < seconds; t += kFrameTime) {
            m_game->Update(kFrameTime);
            m_sound.Follow(kFrameTime, sound);
            if (Draw())
                EndDraw();
        }
    }
    void TickSound() { m_sound.Tick(); }
    // The frame number the intro's picture shows in the frame being drawn.
    int ShownFrame() {
        std::vector<uint8_t> bgra;
        if (!GetGraphics()->GetDevice()->ReadBackBuffer(sGpuRect{0, 0, kScreenWidth, kPictureHeight}, bgra))
            return -2;
        return ReadFrameNumber(bgra.data(), kScreenWidth, kPictureHeight, kScreenWidth * 4);
    }
    cLoopbackMovieSound m_sound;
};

}  // namespace

TEST_F(MovieScreenGlTest, TheFrameShownIsTheOneDueAtTheClock) {
    cMovieState& intro = Movie("intro").GetState();
    for (float until : {0.5f, 1.0f, 1.5f, 2.5f}) {
        Play(until - intro.GetTime());
        ASSERT_TRUE(Draw());
        const int due = static_cast<int>(25.0f * intro.GetTime());
        EXPECT_NEAR(ShownFrame(), due, 1) << "at " << intro.GetTime() << " s";
        EndDraw();
    }
    EXPECT_TRUE(Movie("intro").IsPlayingNamed("movie_play"));
    ASSERT_NE(intro.GetChannel(), nullptr) << "the intro's sound plays on an effects channel";
}

TEST_F(MovieScreenGlTest, TheClockFollowsTheAudioAndASkipStopsIt) {
    cMovieState& intro = Movie("intro").GetState();
    Play(0.5f);
    ASSERT_NE(intro.GetChannel(), nullptr);
    // The game stalls while the sound plays on for a second: the next frame
    // catches up with the audio.
    const float before = intro.GetTime();
    for (int i = 0; i < 5; ++i)
        TickSound();
    const float audio = intro.GetChannel()->GetPositionSeconds();
    EXPECT_GT(audio, before + 0.8f);
    ASSERT_TRUE(Draw());
    EndDraw();
    EXPECT_NEAR(intro.GetTime(), audio, 0.05f);

    // Skipping: the tree stops "movie_play"; picture and sound stop.
    m_screen->GetVisualAnimator().Stop("movie_play");
    EXPECT_FALSE(Movie("intro").IsPlaying());
    EXPECT_FALSE(intro.GetChannel()->IsPlaying());
}

TEST_F(MovieScreenGlTest, ALoopingMovieStartsItsClockAgainAtZero) {
    cMovieVisual& cutout = Movie("cutout");
    cutout.SetLoop("movie_cut", true);
    Play(1.9f);
    EXPECT_GT(cutout.GetState().GetTime(), 1.8f);
    // The harness restarts the cut-out at 2 s; stepped on its own, the loop
    // brings its clock back to 0 on the first frame of the next pass.
    for (int i = 0; i < 6; ++i) {
        cutout.Update(kFrameTime);
        ASSERT_TRUE(Draw());
        EndDraw();
    }
    EXPECT_LT(cutout.GetState().GetTime(), 0.2f);
    EXPECT_TRUE(cutout.IsPlaying()) << "a looping movie never ends";
}

TEST_F(MovieScreenGlTest, TheAlphaCompanionCutsTheRightHalfAway) {
    Play(0.5f);
    ASSERT_NE(Movie("cutout").GetState().GetAlphaMovie(), nullptr);
    ASSERT_TRUE(Draw());
    const sRgb red = ReadBackPixel(kCutoutLeft + 30, kCutoutBarsY);
    const sRgb blue = ReadBackPixel(kCutoutLeft + 150, kCutoutBarsY);
    EndDraw();
    EXPECT_GT(red.r, 200) << red;
    EXPECT_LT(red.b, 60) << red;
    // The cut-out's blue bar is cut away: the intro's white shows through.
    EXPECT_GT(blue.r, 200) << blue;
}

TEST_F(MovieScreenGlTest, SubtitlesAppearAndFadeInTheBand) {
    cMovieVisual& intro = Movie("intro");
    auto bandLit = [&] {
        if (!Draw())
            return -1;
        const int lit = LitPixels(0, kPictureHeight, kScreenWidth, kScreenHeight);
        EndDraw();
        return lit;
    };
    Play(0.1f);
    EXPECT_EQ(intro.GetShownSubtitle(), nullptr);
    EXPECT_EQ(bandLit(), 0);
    Play(0.3f - intro.GetState().GetTime());  // 0.1 s into the first line
    ASSERT_NE(intro.GetShownSubtitle(), nullptr);
    EXPECT_FALSE(intro.GetShownSubtitle()->text.empty());
    EXPECT_NEAR(intro.GetState().GetSubtitleFade(), 2.0f * (intro.GetState().GetTime() - 0.2f), 0.01f);
    const int fadingIn = bandLit();
    Play(0.8f - intro.GetState().GetTime());
    EXPECT_EQ(intro.GetState().GetSubtitleFade(), 1.0f);
    const int full = bandLit();
    EXPECT_GT(full, 200);
    EXPECT_LT(fadingIn, full) << "the line is dimmer while it fades in";
    Play(1.45f - intro.GetState().GetTime());  // between the first and second lines
    EXPECT_EQ(intro.GetShownSubtitle(), nullptr);
    EXPECT_EQ(bandLit(), 0);
}
