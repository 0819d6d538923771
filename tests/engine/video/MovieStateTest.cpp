// The movie state on a real GL context, over movies written into a data
// folder: what it does before a movie is set or for an unknown name, and
// when a movie ends, and which frame texture a new frame is written to.

#include "core/MemoryStream.h"
#include "core/Singleton.h"
#include "engine/graphics/Texture.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/SoundManager.h"
#include "engine/video/ColourTables.h"
#include "engine/video/DecodeWorker.h"
#include "engine/video/MovieResource.h"
#include "engine/video/MovieState.h"
#include "engine/video/WebmReader.h"
#include "engine/video/WebmSegment.h"
#include "engine/video/WebmStream.h"
#include "engine/video/WebmVideoData.h"
#include "platform/gpu/BgraImage.h"
#include "tests/engine/graphics/GlGraphicsTest.h"
#include "tests/engine/resources/ResourceTestUtil.h"
#include "tests/support/GlLeakCheckOff.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/movie_maker/MovieMaker.h"
#include "tools/movie_maker/WebmWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The movie's video frames in a sound container, but from frame 3 on the
// inter frames' data is garbage, and the key frame 10's header cannot be
// read (the frames after it wait for a good key frame).
std::vector<uint8_t> WithDamagedFrames(const std::vector<uint8_t>& bytes, const sMovieSpec& spec) {
    cMemoryStream data;
    data.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    data.Seek(0, eSeekOrigin::Start);
    cWebmReader reader;
    reader.SetStream(&data);
    auto segment = cWebmSegment::Parse(&reader);
    if (!segment || segment->GetTracksCount() == 0)
        return {};
    const cWebmTrack* track = segment->GetTrackByIndex(0);
    cWebmWriter writer;
    const int out = writer.AddVideoTrack("V_VP8", spec.width, spec.height, uint64_t(1e9 / spec.fps));
    int n = 0;
    for (const cWebmBlockEntry* e = track->GetFirst(); !e->EOS(); e = track->GetNext(e), ++n) {
        const sWebmFrame& f = e->GetBlock()->GetFrame(0);
        std::vector<uint8_t> frame(size_t(f.len));
        if (f.Read(&reader, frame.data()) != 0)
            return {};
        const bool key = e->GetBlock()->IsKey();
        for (size_t i = key ? 3 : 4; n >= 3 && (!key || n == 10) && i < frame.size(); i += 3)
            frame[i] ^= 0xA5;
        writer.AddFrame(out, e->GetBlock()->GetTime(), key, std::move(frame));
    }
    return writer.Finish();
}

sMovieSpec CutOutSpec(int width, int height, int frames) {
    sMovieSpec spec;
    spec.width = width;
    spec.height = height;
    spec.frames = frames;
    spec.audioRate = 0;
    spec.writeFrameRate = true;
    return spec;
}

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
        WriteCutOuts();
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

    // Cut-out movies of an odd size: "cut" under a companion whose alpha
    // changes every frame (the night scene's luma), "grey" under the grey
    // companion the demo's cut-out has.
    void WriteCutOuts() {
        const sMovieSpec colour = CutOutSpec(65, 49, 12);
        sMovieSpec night = colour;
        night.picture = eMoviePicture::Lighthouse;
        sMovieSpec grey = colour;
        grey.alphaCompanion = true;
        WriteMovie("cut", colour);
        WriteMovie("cut_alpha", night);
        WriteMovie("grey", colour);
        WriteMovie("grey_alpha", grey);
        // Bad companions: none, not a movie, cut short, damaged frames, of
        // another size.
        for (const char* name : {"bare", "broken", "short", "damaged", "wide"})
            WriteMovie(name, colour);
        m_folder.WriteFile("data/broken_alpha.webm", "no movie at all");
        sMovieSpec shortNight = night;
        shortNight.frames = 5;
        WriteMovie("short_alpha", shortNight);
        std::vector<uint8_t> nightBytes;
        std::string error;
        ASSERT_TRUE(MakeMovie(night, nightBytes, error)) << error;
        const std::vector<uint8_t> damaged = WithDamagedFrames(nightBytes, night);
        ASSERT_FALSE(damaged.empty());
        m_folder.WriteFile("data/damaged_alpha.webm", std::string(damaged.begin(), damaged.end()));
        sMovieSpec wide = grey;
        wide.width = 33;
        wide.height = 25;
        WriteMovie("wide_alpha", wide);
    }

    // The texels of every frame a movie and its "_alpha" companion show,
    // one frame a step, looping. A step is a little over a frame's 40 ms,
    // so a float clock that has just gone back to 0 still finds the next
    // frame due. Each step waits for its frame (the worker's decode may
    // still run), so both ways show the same frames.
    struct sShown {
        std::vector<std::vector<uint8_t>> frames;
        int copiedAhead = 0;  // frames the main thread only copied
    };
    static sShown ShownFrames(const std::string& name, int steps) {
        sShown shown;
        cMovieState state;
        state.SetMovie(name);
        state.Restart();
        state.SetLoop(true);
        for (int step = 0; step < steps; ++step) {
            cDirectXTexture* before = state.GetFrameTexture();
            state.Update(0.041f);
            for (int wait = 0; wait < 100000 && state.GetFrameTexture() == before; ++wait) {
                state.DrawFrame(cColor(1, 1, 1, 1));
                if (state.GetFrameTexture() == before)
                    std::this_thread::yield();
            }
            sBgraImage image;
            EXPECT_TRUE(state.GetFrameTexture() != before && state.GetFrameTexture()->ReadBack(image))
                << name << " step " << step;
            shown.frames.push_back(std::move(image.pixels));
        }
        shown.copiedAhead = state.GetStream() ? state.GetStream()->GetVideo()->GetFramesCopiedAhead() : 0;
        return shown;
    }
    // Today's way, decoded and converted on the main thread.
    static sShown ShownInline(const std::string& name, int steps) { return ShownFrames(name, steps); }
    static sShown ShownWithWorker(const std::string& name, int steps) {
        GetDecodeWorkerHolder()->SetWorker(std::make_unique<cDecodeWorker>());
        auto shown = ShownFrames(name, steps);
        GetDecodeWorkerHolder()->SetWorker(nullptr);
        return shown;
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

// A cut-out movie's frames, decoded on the worker, are the texels the main
// thread's conversion writes: the colour under its companion's alpha, frame
// for frame (an alpha picture that changes every frame shows a companion a
// frame off), over a loop, up to the last row and column of an odd size.
TEST_F(MovieStateTest, CutOutFramesFromTheWorkerAreTheMainThreadsTexels) {
    // The alpha takes part: the night scene's changes from frame to frame,
    // the grey one cuts opaque and see-through texels.
    auto alphaOf = [](const std::vector<uint8_t>& texels) {
        std::vector<uint8_t> alpha;
        for (size_t i = 3; i < texels.size(); i += 4)
            alpha.push_back(texels[i]);
        return alpha;
    };
    for (const char* name : {"cut", "grey"}) {
        const auto inlined = ShownInline(name, 20).frames;
        const sShown worker = ShownWithWorker(name, 20);
        const auto& ahead = worker.frames;
        // Every frame after the first came whole from the worker.
        EXPECT_EQ(worker.copiedAhead, 19) << name;
        ASSERT_EQ(inlined.size(), 20u) << name;
        ASSERT_EQ(ahead.size(), inlined.size()) << name;
        int alphaChanges = 0;
        for (size_t n = 0; n < inlined.size(); ++n) {
            ASSERT_EQ(inlined[n].size(), 65u * 49u * 4u) << name << " frame " << n;
            EXPECT_TRUE(ahead[n] == inlined[n]) << name << " frame " << n;
            if (n > 0 && alphaOf(inlined[n]) != alphaOf(inlined[n - 1]))
                ++alphaChanges;
        }
        const std::vector<uint8_t> alpha = alphaOf(inlined.back());
        const bool cut =
            std::count(alpha.begin(), alpha.end(), 255) > 0 && std::count(alpha.begin(), alpha.end(), 0) > 0;
        if (std::string(name) == "cut")
            EXPECT_GE(alphaChanges, 10) << name;
        else
            EXPECT_TRUE(cut) << name;
    }
}

// A companion that is missing, not a movie, cut short, damaged inside or of
// another size leaves the colour picture playing frame for frame, and the
// worker shows the very texels the main thread's conversion shows; without a
// companion the picture is opaque.
TEST_F(MovieStateTest, ACutOutWithABadCompanionShowsTheSameSafePictureOnTheWorker) {
    // How many of the frames after the first came whole from the worker:
    // a companion that cannot go in step with the colour is written on the
    // main thread, a frame whose companion has no picture too.
    struct sCase {
        const char* name;
        int fewestAhead, mostAhead;
    };
    const sCase cases[] = {
        {"bare", 19, 19}, {"broken", 0, 0}, {"short", 19, 19}, {"damaged", 1, 18}, {"wide", 0, 0}};
    for (const sCase& c : cases) {
        const char* name = c.name;
        cLogCapture log;
        const auto inlined = ShownInline(name, 20).frames;
        const sShown worker = ShownWithWorker(name, 20);
        const auto& ahead = worker.frames;
        EXPECT_GE(worker.copiedAhead, c.fewestAhead) << name;
        EXPECT_LE(worker.copiedAhead, c.mostAhead) << name;
        ASSERT_EQ(inlined.size(), 20u) << name;
        ASSERT_EQ(ahead.size(), inlined.size()) << name;
        for (size_t n = 0; n < inlined.size(); ++n) {
            ASSERT_EQ(inlined[n].size(), 65u * 49u * 4u) << name << " frame " << n;
            EXPECT_EQ(ReadFrameNumber(inlined[n].data(), 65, 49, 65 * 4), int(n % 12))
                << name << " frame " << n;
            EXPECT_TRUE(ahead[n] == inlined[n]) << name << " frame " << n;
        }
        if (std::string(name) == "bare") {
            const std::vector<uint8_t>& last = inlined.back();
            for (size_t i = 3; i < last.size(); i += 4)
                ASSERT_EQ(last[i], 255) << "texel " << i / 4;
        }
    }
}
