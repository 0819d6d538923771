// Escape pauses the game in the in-game menu wherever a story is played,
// also in a location whose script never brings the panel up itself (a story
// started at the lighthouse with "-location"): the game is started by the
// command line at each location of the table, any cut-scene of its first
// entry plays out, and one Escape press opens the menu.
//
// The game runs in this process on the offscreen GL driver with the packed
// demo content, as the other plays do.

#include "game/logic/GameMainForm.h"
#include "game/main/MenuStartup.h"
#include "game/movies/MovieForm.h"
#include "tests/game/main/MenuPlay.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <string>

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
    // The story started at the location, its first cut-scene over.
    void StartStoryAt(const std::string& location) {
        ASSERT_NO_FATAL_FAILURE(StartPlayers("escape_pause_play_test"));
        m_sound.FollowClock();
        InstallMenus(*m_game);
        ASSERT_NO_FATAL_FAILURE(RunStartSwitch({"-location", location}, location));
        ASSERT_TRUE(WaitUntil([] { return !Movie() || !Movie()->IsOpen(); }, kEscapeCutSceneTime))
            << "the cut-scene did not end";
        Wait(kMenuSettleTime);
    }
};

TEST_F(EscapePausePlayTest, EscapeOpensTheInGameMenuInEveryLocation) {
    for (const char* location : {"hall", "lighthouse", "lighthouse_top"}) {
        SCOPED_TRACE(location);
        ASSERT_NO_FATAL_FAILURE(StartStoryAt(location));
        ASSERT_FALSE(InGameMenu() && InGameMenu()->IsOpen()) << "the menu came up by itself";
        PressKey(SDL_SCANCODE_ESCAPE);
        Wait(kMenuSettleTime);
        InGameOptions* pause = InGameMenu();
        ASSERT_NE(pause, nullptr);
        ASSERT_EQ(pause->GetState(), gfsWorking) << "Escape did not open the in-game menu";
        EXPECT_TRUE(GetGameMainForm()->IsPaused());
        // Escape again goes back to the game.
        PressKey(SDL_SCANCODE_ESCAPE);
        Wait(kMenuSettleTime);
        EXPECT_FALSE(pause->IsOpen());
        EXPECT_FALSE(GetGameMainForm()->IsPaused());
        UninstallMenus();
        EndProcess();
    }
}

}  // namespace
