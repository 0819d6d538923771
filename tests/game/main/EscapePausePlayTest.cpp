// Escape pauses the game in the in-game menu wherever a story is played,
// also in a location whose script never brings the panel up itself (a story
// started at the lighthouse with "-location"): the game is started by the
// command line at each location of the table, any cut-scene of its first
// entry plays out, and one Escape press opens the menu.
//
// While a movie or a comic is on screen, fading in or out included, Escape
// is theirs and the menu never opens behind them: it skips the lighthouse's
// arrival movie once the movie offers "Skip" (and does nothing before), it
// does nothing to a comic, and it skips the intro over the main menu where a
// click would (a later start), not on a first start.
//
// The game runs in this process on the offscreen GL driver with the packed
// demo content, as the other plays do.

#include "game/logic/FormCache.h"
#include "game/logic/GameMainForm.h"
#include "game/main/MenuStartup.h"
#include "game/movies/MovieForm.h"
#include "game/movies/PressAnyKeyForm.h"
#include "tests/game/main/MenuPlay.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

// The lighthouse's cut-scene, with room to spare.
constexpr float kEscapeCutSceneTime = 12.0f;

class EscapePausePlayTest : public cMenuPlay {
protected:
    void AfterFrame() override {
        cMenuPlay::AfterFrame();
        // A movie decodes its pictures as it is drawn.
        if (cMovieForm* movie = Movie(); movie && movie->IsOpen())
            DrawFrame();
    }
    // The story started at the location, up to the location working.
    void StartStory(const std::string& location) {
        ASSERT_NO_FATAL_FAILURE(StartPlayers("escape_pause_play_test"));
        m_sound.FollowClock();
        InstallMenus(*m_game);
        ASSERT_NO_FATAL_FAILURE(RunStartSwitch({"-location", location}, location));
    }
    // The story started at the location, its first cut-scene over.
    void StartStoryAt(const std::string& location) {
        ASSERT_NO_FATAL_FAILURE(StartStory(location));
        ASSERT_TRUE(WaitUntil([] { return !Movie() || !Movie()->IsOpen(); }, kEscapeCutSceneTime))
            << "the cut-scene did not end";
        Wait(kMenuSettleTime);
    }
    // Escape at this moment: no menu opens and the game is not paused.
    void ExpectEscapeChangesNothing(const char* when) {
        PressKey(SDL_SCANCODE_ESCAPE);
        EXPECT_FALSE(InGameMenu() && InGameMenu()->IsOpen()) << "Escape opened the in-game menu " << when;
        EXPECT_FALSE(GetGameMainForm()->IsPaused()) << when;
    }
    // Escape opens the in-game menu, and Escape again goes back to the game.
    void ExpectEscapePauses() {
        ASSERT_FALSE(InGameMenu() && InGameMenu()->IsOpen()) << "the menu came up by itself";
        PressKey(SDL_SCANCODE_ESCAPE);
        Wait(kMenuSettleTime);
        InGameOptions* pause = InGameMenu();
        ASSERT_NE(pause, nullptr);
        ASSERT_EQ(pause->GetState(), gfsWorking) << "Escape did not open the in-game menu";
        EXPECT_TRUE(GetGameMainForm()->IsPaused());
        PressKey(SDL_SCANCODE_ESCAPE);
        Wait(kMenuSettleTime);
        EXPECT_FALSE(pause->IsOpen());
        EXPECT_FALSE(GetGameMainForm()->IsPaused());
    }
    // Frames in real time until the intro plays over the main menu (the
    // navigator builds the menu on its loader thread).
    bool WaitForIntro() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            Frame(m_at, false);
            if (Menu() && Menu()->IsIntroPlaying())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

TEST_F(EscapePausePlayTest, EscapeOpensTheInGameMenuInEveryLocation) {
    for (const char* location : {"hall", "lighthouse", "lighthouse_top"}) {
        SCOPED_TRACE(location);
        ASSERT_NO_FATAL_FAILURE(StartStoryAt(location));
        ASSERT_NO_FATAL_FAILURE(ExpectEscapePauses());
        UninstallMenus();
        EndProcess();
    }
}

TEST_F(EscapePausePlayTest, EscapeSkipsTheArrivalMovieOnceItOffersSkipAndThenPauses) {
    ASSERT_NO_FATAL_FAILURE(StartStory("lighthouse"));
    ASSERT_TRUE(WaitUntil([] { return Movie() && Movie()->GetState() == gfsWorking; }, kMenuSettleTime))
        << "the arrival movie did not start";
    cMovieForm* movie = Movie();
    ASSERT_LT(movie->GetSkipButton()->GetTransform().GetWorldColor().a, 0.0001f) << "Skip shows at once";
    ASSERT_NO_FATAL_FAILURE(ExpectEscapeChangesNothing("before the movie offers Skip"));
    EXPECT_FALSE(movie->IsFinished()) << "Escape skipped the movie before it offered Skip";
    EXPECT_TRUE(movie->IsOpen());
    ASSERT_NO_FATAL_FAILURE(SkipMovieWithEscape());
    Wait(kMenuSettleTime);
    // In the room afterwards Escape pauses the game.
    ASSERT_NO_FATAL_FAILURE(ExpectEscapePauses());
}

// The keeper's comic shown as the script action "comics" shows it, here with
// nothing after it (in the lamp room his words follow at once, and their
// bubble takes the input as the comic fades out).
TEST_F(EscapePausePlayTest, EscapeChangesNothingWhileAComicIsOnScreenFadingIncluded) {
    ASSERT_NO_FATAL_FAILURE(StartStoryAt("lighthouse_top"));
    cFormCache* cache = GetActiveFormCache();
    ASSERT_NE(cache, nullptr);
    cache->CreatePopupForm("comic_keeper");
    auto* comic = dynamic_cast<cPressAnyKeyForm*>(cache->ShowPopupForm("comic_keeper"));
    ASSERT_NE(comic, nullptr) << "the keeper's comic does not show";
    Frame(m_at, false);
    ASSERT_EQ(comic->GetState(), gfsAppear);
    ASSERT_NO_FATAL_FAILURE(ExpectEscapeChangesNothing("while the comic fades in"));
    ASSERT_TRUE(WaitUntil([comic] { return comic->GetState() == gfsWorking; }, kMenuSettleTime));
    ASSERT_NO_FATAL_FAILURE(ExpectEscapeChangesNothing("on the comic's first panel"));
    EXPECT_TRUE(comic->IsPlaying()) << "Escape dismissed the comic";
    // Each click shows the next panel; after the last the prompt fades in.
    for (int panel = 0; panel < 3; ++panel) {
        Press(sPixel{512, 384});
        Wait(0.9f);
    }
    ASSERT_TRUE(comic->IsPromptFading()) << "the comic's prompt does not show";
    ASSERT_NO_FATAL_FAILURE(ExpectEscapeChangesNothing("at the comic's prompt"));
    EXPECT_TRUE(comic->IsPlaying()) << "Escape dismissed the comic";
    // The click that dismisses it: the comic fades out.
    Press(sPixel{512, 384});
    ASSERT_EQ(comic->GetState(), gfsDisappear);
    ASSERT_NO_FATAL_FAILURE(ExpectEscapeChangesNothing("while the comic fades out"));
    EXPECT_TRUE(WaitUntil([comic] { return comic->GetState() == gfsClosed; }, kMenuSettleTime));
    // Once it has gone, Escape pauses again.
    ASSERT_NO_FATAL_FAILURE(ExpectEscapePauses());
}

// A first start sees the intro whole; a later one skips it with Escape as
// with a click.
TEST_F(EscapePausePlayTest, EscapeSkipsTheIntroOnlyOnALaterStart) {
    for (const bool later : {false, true}) {
        SCOPED_TRACE(later ? "a later start" : "the first start");
        cMainMenuForm::ResetFirstShow();
        ASSERT_NO_FATAL_FAILURE(StartWithoutSwitch());
        ASSERT_TRUE(WaitForIntro()) << "the intro does not play";
        Wait(1.0f);
        PressKey(SDL_SCANCODE_ESCAPE);
        EXPECT_EQ(Menu()->IsIntroPlaying(), !later);
        ASSERT_TRUE(WaitForMenu());
        if (!later)
            ASSERT_NO_FATAL_FAILURE(GiveFirstName("Esme"));
        UninstallMenus();
        SetLoadingForm(nullptr);
        EndProcess();
    }
}

}  // namespace
