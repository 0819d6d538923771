// The movie state on a real GL context, over movies written into a data
// folder: what it does before a movie is set or for an unknown name, and
// when a movie ends, and which frame texture a new frame is written to.

#include "core/Singleton.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/SoundManager.h"
#include "engine/video/ColourTables.h"
#include "engine/video/MovieResource.h"
#include "engine/video/MovieState.h"
#include "platform/gpu/BgraImage.h"
#include "tests/engine/graphics/GlGraphicsTest.h"
#include "tests/engine/resources/ResourceTestUtil.h"
#include "tests/support/GlLeakCheckOff.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/movie_maker/MovieMaker.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

class MovieStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 1);
        ASSERT_TRUE(StartGlGraphics("movie_state_test", 320, 240));
        BuildConversionTables();
        // A sound device (OpenAL Soft's null one): the movies' sound counts
        // as playing from the start.
        ASSERT_TRUE(GetSoundManager()->IsDeviceOk());
        RegisterMovieResourceType();
        sMovieSpec spec;
        spec.frames = 10;
        spec.audioSeconds = 0.4f;
        WriteMovie("talk", spec);
        spec.audioRate = 0;
        WriteMovie("mute", spec);
        GetResourceManager()->AddFile(m_folder.Path() + "/data");
    }
    void TearDown() override { SingletoneBase::DestroyAll(); }

    void WriteMovie(const std::string& name, const sMovieSpec& spec) {
        std::vector<uint8_t> webm;
        std::string error;
        ASSERT_TRUE(MakeMovie(spec, webm, error)) << error;
        m_folder.WriteFile("data/" + name + ".webm", std::string(webm.begin(), webm.end()));
    }

    // Frames of 40 ms until the movie ends; the count, or -1 when it plays on.
    static int FramesUntilTheEnd(cMovieState& state) {
        for (int frame = 0; frame < 100; ++frame) {
            if (!state.IsPlaying())
                return frame;
            state.Update(0.04f);
            state.DrawFrame(cColor(1, 1, 1, 1));
        }
        return -1;
    }

    cTempFolder m_folder;
    cScopedCurrentFolder m_current{m_folder.Path()};
};

}  // namespace

TEST_F(MovieStateTest, WithoutAMovieNothingPlaysOrDraws) {
    cMovieState state;
    EXPECT_FALSE(state.IsLooped());
    cLogCapture log;
    state.SetMovie("nowhere");
    state.Restart();
    state.Update(0.04f);
    state.DrawFrame(cColor(1, 1, 1, 1));
    EXPECT_FALSE(state.IsPlaying());
    EXPECT_EQ(state.GetFrameTexture(), nullptr);
    EXPECT_EQ(state.GetTime(), 0.0f);
}

TEST_F(MovieStateTest, AMovieEndsWithItsPictureEvenWhenNoChannelReadsItsSound) {
    struct sCase {
        const char* name;
        bool hasSound;
    };
    for (const sCase& c : {sCase{"talk", true}, sCase{"mute", false}}) {
        cMovieState state;
        state.SetMovie(c.name);
        ASSERT_NE(state.GetMovie(), nullptr) << c.name;
        EXPECT_EQ(state.GetMovie()->GetVideo()->HasAudio(), c.hasSound) << c.name;
        EXPECT_EQ(state.GetChannel(), nullptr) << "without a model there is no channel";
        ASSERT_NE(state.GetFrameTexture(), nullptr);
        state.Restart();
        EXPECT_TRUE(state.IsPlaying()) << c.name;
        const int frames = FramesUntilTheEnd(state);
        EXPECT_GE(frames, 10) << c.name;
        EXPECT_LE(frames, 12) << c.name << ": its unread sound must not hold it";
    }
}

TEST_F(MovieStateTest, ALoopedMovieKeepsPlayingAndRestartStartsItAgain) {
    cMovieState state;
    state.SetMovie("mute");
    state.Restart();
    state.SetLoop(true);
    EXPECT_TRUE(state.IsLooped());
    EXPECT_EQ(FramesUntilTheEnd(state), -1);
    state.Stop();
    EXPECT_FALSE(state.IsPlaying());
    state.Restart();
    EXPECT_TRUE(state.IsPlaying());
    EXPECT_EQ(state.GetTime(), 0.0f);
}

TEST_F(MovieStateTest, EachNewFrameGoesToAnotherTextureAndTheNewestIsShown) {
    cMovieState state;
    state.SetMovie("mute");
    state.Restart();
    auto frameIn = [](cDirectXTexture* texture) {
        sBgraImage image;
        if (!texture || !texture->ReadBack(image))
            return -2;
        return ReadFrameNumber(image.pixels.data(), int(image.width), int(image.height), int(image.Pitch()));
    };
    // The textures shown, one per new frame, with the frame each held then.
    std::vector<std::pair<cDirectXTexture*, int>> shown;
    cDirectXTexture* const blank = state.GetFrameTexture();
    for (int step = 0; step < 12 && state.IsPlaying(); ++step) {
        state.Update(0.04f);
        state.DrawFrame(cColor(1, 1, 1, 1));
        cDirectXTexture* texture = state.GetFrameTexture();
        if (shown.empty() && texture == blank)
            continue;
        const int number = frameIn(texture);
        if (!shown.empty() && shown.back().first == texture) {
            EXPECT_EQ(number, shown.back().second) << "no new frame: the shown one stays";
            continue;
        }
        if (!shown.empty()) {
            EXPECT_GT(number, shown.back().second) << "the newest frame is shown";
            // The texture shown before (which the driver may still read) was
            // not written: it still holds its own frame.
            EXPECT_EQ(frameIn(shown.back().first), shown.back().second) << "step " << step;
        }
        if (shown.size() >= 2) {
            EXPECT_NE(texture, shown[shown.size() - 2].first)
                << "the last two frames' textures are left alone";
        }
        shown.emplace_back(texture, number);
    }
    EXPECT_GE(shown.size(), 8u) << "most of the ten frames were shown";
}
