// The movie form ("movie_form") and the model cut-scene ("-movie") in the game
// built from the packed demo content, on a real GL context (SDL's offscreen
// driver) with the sound on OpenAL Soft's loopback device, game time stepped
// with a fixed frame time and the sound ticked along with it (as in
// MovieScreenGlTest): a movie plays to its end and the form closes when asked
// to, a skip (the button clicked, or its click fired) ends it early, a
// missing or damaged movie is logged and closes the form, and "-movie" shows
// the lighthouse's cut scene until its end or a click after two seconds. One test
// writes a frame of the intro with its subtitle to the build folder's
// screenshots/movie_intro.png (docs/movie_intro.png is a copy of it).

#include "core/Singleton.h"
#include "engine/app/Input.h"
#include "engine/video/DecodeWorker.h"
#include "engine/scene/ObjectManager.h"
#include "engine/video/MoviePlayerObject.h"
#include "game/movies/ModelMovieForm.h"
#include "game/movies/MovieForm.h"
#include "game/main/Game.h"
#include "tests/engine/graphics/GlGraphicsTest.h"
#include "tests/game/main/InProcessGame.h"
#include "tests/game/main/LoopbackMovieSound.h"
#include "tests/game/main/PngFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/movie_maker/MovieMaker.h"
#include "engine/resources/ResourceManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kMovieFrame = 1.0f / 32.0f;
constexpr int kMovieScreenWidth = 1024;
constexpr int kMovieScreenHeight = 768;

class MovieFormGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 1);
        m_sound.Open();
        setenv("XDG_DATA_HOME", m_userData.Path().c_str(), 1);
        ASSERT_TRUE(StartGlGraphics("movie_form_test", kMovieScreenWidth, kMovieScreenHeight));
        m_game = StartInProcessGame();
        // Frames decode inline: what a drawn frame shows does not depend on
        // how threads ran.
        GetDecodeWorkerHolder()->SetWorker(nullptr);
    }
    void TearDown() override {
        m_game.reset();
        SingletoneBase::DestroyAll();
        cLoopbackMovieSound::Close();
        unsetenv("XDG_DATA_HOME");
    }

    // An empty scene with the movie form under its camera, as the forms
    // manager makes it under a location.
    cMovieForm* MakeMovieForm() {
        cGame::StartHandler handler;
        EXPECT_TRUE(m_game->RunCommandLine({"-empty"}, handler));
        return new cMovieForm("movie_form", Camera());
    }
    static cGameObject* Camera() { return GetObjectManager()->GetCamera(); }

    // Game frames, each drawn, the sound keeping pace with the game time.
    void Play(float seconds) {
        for (float t = 0.0f; t < seconds; t += kMovieFrame) {
            m_game->Update(kMovieFrame);
            m_sound.Follow(kMovieFrame);
            if (Draw())
                GetGraphics()->EndFrame();
        }
    }
    static bool Draw() {
        if (!GetGraphics()->BeginFrame())
            return false;
        GetObjectManager()->Render();
        return true;
    }
    static cMovieVisual& Visual(cMovieForm& form) {
        return static_cast<cMoviePlayerObject*>(form.GetMoviePlayer())->GetMovieVisual();
    }

    cTempFolder m_userData;
    cScopedCurrentFolder m_inBin{GAME_BIN_DIR};
    std::unique_ptr<cGame> m_game;
    cLoopbackMovieSound m_sound;
};

TEST_F(MovieFormGlTest, AMoviePlaysToItsEndAndTheFormClosesWhenAsked) {
    cMovieForm* form = MakeMovieForm();
    ASSERT_NE(form->GetMoviePlayer(), nullptr) << "the model movie_screen was not found in the packs";
    ASSERT_NE(form->GetSkipButton(), nullptr);
    EXPECT_TRUE(form->IsFinished()) << "a form that never played is finished";

    form->Play(Camera(), "cutout", false);
    EXPECT_FALSE(form->IsFinished());
    EXPECT_EQ(form->GetMovieName(), "cutout");
    EXPECT_TRUE(Visual(*form).IsPlayingNamed(cMovieForm::kPlayAnimation));
    // Asked to close while the movie still plays: it closes after the end.
    form->SetCloseOnFinish();
    Play(1.0f);
    EXPECT_FALSE(form->IsFinished());
    EXPECT_EQ(form->GetState(), gfsWorking);
    Play(1.5f);  // the cut-out lasts two seconds
    EXPECT_TRUE(form->IsFinished());
    EXPECT_FALSE(form->IsCloseOnFinish()) << "cleared when the form closed, so it closes once";
    EXPECT_TRUE(form->GetState() == gfsDisappear || form->GetState() == gfsClosed) << form->GetState();
    EXPECT_EQ(form->GetProperties().GetByName("finished"), "true");
}

TEST_F(MovieFormGlTest, ASkipStopsTheMovieButLeavesTheFormOnScreen) {
    cMovieForm* form = MakeMovieForm();
    ASSERT_NE(form->GetSkipButton(), nullptr);
    form->Play(Camera(), "main_menu_intro", false);
    Play(0.5f);
    ASSERT_TRUE(Visual(*form).IsPlaying());
    form->GetSkipButton()->FireEvent("on_click");
    EXPECT_TRUE(form->IsFinished());
    EXPECT_FALSE(Visual(*form).IsPlaying()) << "the movie stopped";
    Play(0.5f);
    EXPECT_EQ(form->GetState(), gfsWorking) << "the form waits for its caller";
    form->SetCloseOnFinish();
    Play(kMovieFrame);
    EXPECT_NE(form->GetState(), gfsWorking);
    // The same form plays the next movie.
    Play(1.0f);
    form->Play(Camera(), "cutout", true);
    EXPECT_FALSE(form->IsFinished());
    EXPECT_NE(form->GetState(), gfsClosed);
}

TEST_F(MovieFormGlTest, AClickOnTheSkipButtonEndsTheMovie) {
    cMovieForm* form = MakeMovieForm();
    form->Play(Camera(), "main_menu_intro", true);
    Play(0.5f);
    ASSERT_FALSE(form->IsFinished());
    // The button sits at the bottom right, in the subtitles' band.
    GetInput()->SetPointerPosition(942, 722);
    Play(kMovieFrame);
    GetInput()->OnMouseButton(eMouseButton::Left, true);
    Play(kMovieFrame);
    GetInput()->OnMouseButton(eMouseButton::Left, false);
    Play(kMovieFrame);
    EXPECT_TRUE(form->IsFinished());
    EXPECT_FALSE(Visual(*form).IsPlaying());
}

TEST_F(MovieFormGlTest, TheSkipButtonFadesInUnlessShownAtOnce) {
    cMovieForm* form = MakeMovieForm();
    ASSERT_NE(form->GetSkipButton(), nullptr);
    const auto skipAlpha = [&] { return form->GetSkipButton()->GetTransform().GetWorldColor().a; };
    form->Play(Camera(), "cutout", false);
    Play(kMovieFrame);
    EXPECT_LT(skipAlpha(), 0.01f) << "hidden while the movie begins";
    form->Play(Camera(), "cutout", true);
    Play(kMovieFrame);
    EXPECT_GT(skipAlpha(), 0.99f) << "fully shown at once";
}

TEST_F(MovieFormGlTest, AMissingMovieIsLoggedAndTheFormClosesWithoutACrash) {
    cMovieForm* form = MakeMovieForm();
    cLogCapture log;
    form->Play(Camera(), "no_such_movie", true);
    bool named = false;
    for (const std::string& line : log.Lines())
        named = named || line.find("movie \"no_such_movie\" cannot be played") != std::string::npos;
    EXPECT_TRUE(named) << "the error names the movie";
    form->SetCloseOnFinish();
    Play(kMovieFrame);
    EXPECT_TRUE(form->IsFinished());
    EXPECT_TRUE(form->GetState() == gfsDisappear || form->GetState() == gfsClosed) << form->GetState();
    // Play without an owner changes nothing.
    form->Play(nullptr, "cutout", false);
    EXPECT_TRUE(form->IsFinished());
}

TEST_F(MovieFormGlTest, ADamagedMovieIsLoggedAndTheFormClosesWithoutACrash) {
    cMovieForm* form = MakeMovieForm();
    // The cut-out movie cut off after its first 300 bytes, and one that is
    // no WebM at all.
    sMovieSpec spec;
    spec.width = 64;
    spec.height = 48;
    std::vector<uint8_t> webm;
    std::string error;
    ASSERT_TRUE(MakeMovie(spec, webm, error)) << error;
    cTempFolder damaged;
    damaged.WriteFile("data/cut_short.webm", std::string(webm.begin(), webm.begin() + 300));
    damaged.WriteFile("data/not_a_movie.webm", "this is no movie");
    GetResourceManager()->AddFile(damaged.Path() + "/data");
    for (const char* name : {"cut_short", "not_a_movie"}) {
        cLogCapture log;
        form->Play(Camera(), name, true);
        form->SetCloseOnFinish();
        Play(0.5f);
        bool named = false;
        for (const std::string& line : log.Lines())
            named = named ||
                    line.find("movie \"" + std::string(name) + "\" cannot be played") != std::string::npos;
        EXPECT_TRUE(named) << name;
        EXPECT_TRUE(form->IsFinished()) << name;
        EXPECT_TRUE(form->GetState() == gfsDisappear || form->GetState() == gfsClosed) << name;
        Play(1.0f);
    }
}

TEST_F(MovieFormGlTest, TheMovieSwitchShowsTheCutSceneUntilItsEnd) {
    cGame::StartHandler handler;
    ASSERT_TRUE(m_game->RunCommandLine({"-movie", "lighthouse_cutscene"}, handler));
    auto* scene = dynamic_cast<cModelMovieForm*>(Camera()->GetNode().FindChild("lighthouse_cutscene"));
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->IsPlaying());
    Play(3.0f);
    EXPECT_EQ(scene->GetState(), gfsWorking);
    auto* intro = dynamic_cast<cMoviePlayerObject*>(scene->GetNode().FindDescendant("intro"));
    ASSERT_NE(intro, nullptr);
    EXPECT_TRUE(intro->GetMovieVisual().IsPlaying()) << "the intro plays in the cut scene";
    EXPECT_TRUE(scene->IsPlaying());
    // "main" lasts 10.4 s; then the form goes and deletes itself.
    Play(8.5f);
    EXPECT_EQ(Camera()->GetNode().FindChild("lighthouse_cutscene"), nullptr);
}

TEST_F(MovieFormGlTest, AClickEndsTheCutSceneOnlyAfterItsFirstTwoSeconds) {
    cGame::StartHandler handler;
    ASSERT_TRUE(m_game->RunCommandLine({"-movie", "lighthouse_cutscene"}, handler));
    auto* scene = dynamic_cast<cModelMovieForm*>(Camera()->GetNode().FindChild("lighthouse_cutscene"));
    ASSERT_NE(scene, nullptr);
    const auto click = [&] {
        GetInput()->OnMouseButton(eMouseButton::Left, true);
        Play(kMovieFrame);
        GetInput()->OnMouseButton(eMouseButton::Left, false);
        Play(kMovieFrame);
    };
    Play(1.0f);
    click();
    EXPECT_TRUE(scene->IsPlaying()) << "too early to dismiss";
    Play(1.5f);
    click();
    EXPECT_FALSE(scene->IsPlaying());
    EXPECT_NE(scene->GetState(), gfsWorking);
}

TEST_F(MovieFormGlTest, AMissingCutSceneModelIsLoggedAndTheFormCloses) {
    cLogCapture log;
    cGame::StartHandler handler;
    ASSERT_TRUE(m_game->RunCommandLine({"-movie", "no_such_scene"}, handler));
    EXPECT_GE(log.ErrorCount(), 1);
    Play(0.5f);
    EXPECT_EQ(Camera()->GetNode().FindChild("no_such_scene"), nullptr);
}

TEST_F(MovieFormGlTest, TheIntroShowsTheLighthouseWithItsSubtitle) {
    cMovieForm* form = MakeMovieForm();
    form->Play(Camera(), "main_menu_intro", true);
    // The great lamp burns and the third line shows.
    Play(7.5f);
    ASSERT_TRUE(Visual(*form).IsPlaying());
    EXPECT_NE(Visual(*form).GetState().GetChannel(), nullptr) << "the sea's sound plays with it";
    ASSERT_NE(Visual(*form).GetShownSubtitle(), nullptr);
    ASSERT_TRUE(Draw());
    std::vector<uint8_t> bgra;
    ASSERT_TRUE(GetGraphics()->GetDevice()->ReadBackBuffer(
        sGpuRect{0, 0, kMovieScreenWidth, kMovieScreenHeight}, bgra));
    GetGraphics()->EndFrame();
    // A night picture, not bars: mostly dark blue, with the lamp's warm light.
    long blue = 0, warm = 0;
    const size_t pixels = bgra.size() / 4;
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t b = bgra[i * 4], g = bgra[i * 4 + 1], r = bgra[i * 4 + 2];
        blue += b > r + 10 ? 1 : 0;
        warm += r > 200 && g > 150 && b < 200 ? 1 : 0;
    }
    EXPECT_GT(blue, long(pixels / 3));
    EXPECT_GT(warm, 100);
    EXPECT_TRUE(WriteBgraPng(std::string(GAME_SCREENSHOT_DIR) + "/movie_intro.png", kMovieScreenWidth,
                             kMovieScreenHeight, bgra));
}

}  // namespace
