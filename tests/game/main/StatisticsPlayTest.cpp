// The player's statistics through a played game: the game counts into the
// current player's block (never a block of its own), play time grows only
// while a location is on the game screen, a hint used is counted, the panel
// shows the score and its rise when the chapter is finished, and all of it
// is in the player's file when the game ends as the process ends it (the
// last frame, the location closed, the exit save): a new game on the same
// folder finds the same numbers and the panel shows the same score.
// Also what the game does around it: the start theme fades out when the game
// screen starts, the pause form covers a game whose window is inactive, and
// F2 in developer mode saves the game into a save slot named after the
// location.
//
// The game runs in this process on the offscreen GL driver with the packed
// demo content of the build's bin/.

#include "engine/app/BuildInfo.h"
#include "engine/app/Input.h"
#include "core/FileSystem.h"
#include "engine/profiles/ProfileManager.h"
#include "engine/resources/Config.h"
#include "engine/scene/ObjectManager.h"
#include "engine/sound/SoundPlayer.h"
#include "engine/sound/SoundHandle.h"
#include "game/logic/GameHelpers.h"
#include "game/main/PauseForm.h"
#include "game/main/ProfileStartup.h"
#include "game/panel/GamePanel.h"
#include "game/panel/HintButton.h"
#include "game/panel/HintMascot.h"
#include "game/panel/ScoreDisplay.h"
#include "game/state/GameStatistics.h"
#include "tests/game/main/LocationPlay.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// Long enough for a default fade, a flight and the panel's slide to end.
constexpr float kStatisticsSettleTime = 2.0f;
// The longest reload of the hint lamp, with room to spare.
constexpr float kStatisticsLongestReload = 35.0f;
// The platform key number (USB usage id) of F2.
constexpr int kScanF2 = 59;

class StatisticsPlayTest : public cLocationPlay {
protected:
    void StartGame(bool developer = false) {
        ASSERT_NO_FATAL_FAILURE(StartPlayers("statistics_play_test", [this](cConfig&) {
            // The slots of a developer's saves go to the test's folder,
            // not the build's.
            GetProfileManager()->SetSaveSlotsDirectory(m_userData / "SaveSlots");
        }));
        if (developer)
            m_game->EnableDeveloperMode();
    }
    void RunSwitch(const std::vector<std::string>& words, const std::string& location) {
        ASSERT_NO_FATAL_FAILURE(RunStartSwitch(words, location));
        Wait(kStatisticsSettleTime);
    }
    // The game ends as the process ends it after its message loop.
    void EndGame() {
        m_game->FinishBeforeExitSave();
        m_game->Save();
        EndProcess();
    }

    static cStatisticsBlock& Played() { return GetCurrentGameProfile()->GetStatistics(); }
    static int32_t Counter(eStatCounter counter) { return Played().Get(counter); }
    // The score the panel shows (its text can be written, not read back).
    static int32_t Shown() { return GetGamePanel()->GetScoreDisplay().GetLastScore(); }
    // The panel's "+ n" plays.
    static bool RiseShows() {
        cGameObject* increase = GetGamePanel()->GetScoreDisplay().GetIncreaseObject();
        return IsAnimationPlaying(increase, cScoreDisplay::kIncreaseAnimation);
    }

    // The player waits for the lamp and presses the hint button.
    void UseHint() {
        cHintButton* button = GetGamePanel()->GetHintButton();
        GamePanelMascot* mascot = GetGamePanel()->GetMascot();
        ASSERT_NE(button, nullptr);
        ASSERT_NE(mascot, nullptr);
        ASSERT_TRUE(WaitUntil([mascot] { return mascot->IsReady(); }, kStatisticsLongestReload));
        Press(ShapeMiddle(button->GetButton()));
        Frame({kPlayScreenWidth / 2, kPlayScreenHeight / 3}, false);
    }

    void PressKey(int scancode) {
        GetInput()->OnKey(scancode, true);
        Frame(m_at, false);
        GetInput()->OnKey(scancode, false);
        Frame(m_at, false);
    }
};

TEST_F(StatisticsPlayTest, TheScoreAndThePlayTimeAreThePlayersAndSurviveARestart) {
    ASSERT_NO_FATAL_FAILURE(StartGame());
    // The game's own theme plays from the start; it makes way for the
    // location's music when the game screen starts.
    cSoundPlayer* player = GetSoundPlayer();
    ASSERT_TRUE(player->IsMusicPlaying()) << "the start theme does not play";
    ASSERT_NO_FATAL_FAILURE(RunSwitch({"-location", "hall"}, "hall"));
    cGameStatistics* statistics = GetGameStatistics();
    ASSERT_NE(GetCurrentGameProfile(), nullptr);
    ASSERT_EQ(&statistics->GetData(), &Played()) << "the game counts into a block of its own";
    // The fade runs on the sound's own clock: frames in real time until
    // the start theme has had time to fade out.
    const auto faded =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(player->GetMusicFadeTime() + 1.0);
    while (std::chrono::steady_clock::now() < faded) {
        Frame(m_at, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(player->IsMusicPlaying()) << "the hall's music does not play after the start theme went";

    // Every frame of the hall counts, in the main chapter.
    const double before = Played().m_mainTime;
    EXPECT_GT(before, 0.0);
    Wait(4.0f);
    EXPECT_DOUBLE_EQ(Played().m_mainTime, before + 4.0);
    EXPECT_EQ(Played().m_bonusTime, 0.0);

    const int32_t hints = Counter(eStatCounter::HintsUsed);
    ASSERT_NO_FATAL_FAILURE(UseHint());
    EXPECT_EQ(Counter(eStatCounter::HintsUsed), hints + 1);

    // Finds and pickups are no achievements: the score stays where it was
    // until the chapter is finished, then the time bonus shows with its rise.
    EXPECT_EQ(statistics->GetScore(), 0);
    EXPECT_EQ(Shown(), 0);
    EXPECT_FALSE(RiseShows());
    GetScriptProfile()->GetVariable("global.game_finished") = "true";
    Frame(m_at, false);
    EXPECT_GT(statistics->GetScore(), 170000);
    // The panel shows the score as the frame found it; the frame's own time
    // is counted after the tree's update (a frame is worth less than 1).
    EXPECT_NEAR(Shown(), statistics->GetScore(), 1);
    EXPECT_TRUE(RiseShows());

    Wait(1.0f);
    const cStatisticsBlock atExit = Played();
    const int32_t score = statistics->GetScore();
    ASSERT_NO_FATAL_FAILURE(EndGame());

    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NE(GetCurrentGameProfile(), nullptr);
    EXPECT_EQ(Counter(eStatCounter::HintsUsed), atExit.Get(eStatCounter::HintsUsed));
    // Stored as float32.
    EXPECT_NEAR(Played().m_mainTime, atExit.m_mainTime, 1e-3);
    EXPECT_EQ(GetGameStatistics()->GetScore(), score);
    ASSERT_NO_FATAL_FAILURE(RunStartSwitch({"-load"}, "hall"));
    EXPECT_NEAR(Shown(), GetGameStatistics()->GetScore(), 1);
    EXPECT_FALSE(RiseShows()) << "a loaded score is no rise";
}

TEST_F(StatisticsPlayTest, ChoosingTheStartLocationFadesTheThemeOutAndStopsTheSounds) {
    ASSERT_NO_FATAL_FAILURE(StartGame());
    cSoundPlayer* player = GetSoundPlayer();
    ASSERT_TRUE(player->IsMusicPlaying()) << "the start theme does not play";
    const cSoundHandle coin("coin02");
    ASSERT_TRUE(coin);
    player->PlaySound(coin, true, 0.0f, 1.0f);
    EXPECT_EQ(m_game->ChooseStartLocation(), "location_1_1");
    EXPECT_EQ(player->GetEffectCount(), 0u) << "an effect still plays";
    EXPECT_TRUE(player->IsMusicPlaying()) << "the theme fades, it is not cut";
    // The fade runs on the sound's own clock.
    const auto faded =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(player->GetMusicFadeTime() + 1.0);
    while (std::chrono::steady_clock::now() < faded && player->IsMusicPlaying()) {
        Frame(m_at, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(player->IsMusicPlaying());
}

TEST_F(StatisticsPlayTest, NoLocationOnTheGameScreenCountsNoPlayTime) {
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(RunSwitch({"-location", "hall"}, "hall"));
    const double played = Played().m_mainTime;
    // The game ends: the location closes and goes, the screen stays.
    m_game->FinishBeforeExitSave();
    ASSERT_NE(GetGameMainForm(), nullptr);
    EXPECT_EQ(GetGameMainForm()->GetLocationForm(), nullptr);
    Wait(1.0f);
    EXPECT_DOUBLE_EQ(Played().m_mainTime, played);
}

TEST_F(StatisticsPlayTest, AnInactiveWindowPausesAGameAndOnlyAGame) {
    ASSERT_NO_FATAL_FAILURE(StartGame());
    cPauseForm* pause = m_game->GetPauseForm();
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->GetName(), "pause_game");
    EXPECT_NE(pause->GetNode().FindDescendant("pause_window"), nullptr) << "built from its model";
    EXPECT_EQ(pause->GetSort(), cPauseForm::kSort);
    cObjectManager* objects = GetObjectManager();

    // No game on the screen: nothing to pause.
    m_game->OnActivate(false);
    EXPECT_FALSE(pause->IsShowing());

    ASSERT_NO_FATAL_FAILURE(RunSwitch({"-location", "hall"}, "hall"));
    m_game->OnActivate(false);
    EXPECT_EQ(pause->GetState(), gfsWorking) << "shown at once, without its appear";
    EXPECT_TRUE(pause->IsVisible());
    EXPECT_EQ(objects->GetModalTop(), pause);
    // The rug under the pause takes no click.
    cGameObject* rug = GetGameMainForm()->GetLocationForm()->FindSceneObject("rug");
    ASSERT_NE(rug, nullptr);
    const std::string keyPlace = Variable("hall.key_place");
    Press(ShapeMiddle(rug));
    EXPECT_EQ(Variable("hall.key_place"), keyPlace);

    m_game->OnActivate(true);
    EXPECT_EQ(pause->GetState(), gfsDisappear);
    EXPECT_EQ(objects->GetModalTop(), pause) << "it holds the input until it has gone";
    Wait(1.0f);
    EXPECT_FALSE(pause->IsShowing());
    EXPECT_NE(objects->GetModalTop(), pause);
}

TEST_F(StatisticsPlayTest, F2SavesTheGameIntoASlotNamedAfterTheLocation) {
    ASSERT_NO_FATAL_FAILURE(StartGame(true));
    ASSERT_NO_FATAL_FAILURE(RunSwitch({"-location", "hall"}, "hall"));
    cLogCapture log;
    PressKey(kScanF2);
    std::vector<std::u16string> slots;
    ASSERT_TRUE(GetProfileManager()->GetSaveSlotNames(slots));
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_TRUE(slots[0] == u"hall");
    EXPECT_TRUE(log.Contains("saved into the save slot \"hall\""));
    EXPECT_TRUE(PathExists(GetProfileManager()->ProfilePath(u"hall", true)));
}

}  // namespace
