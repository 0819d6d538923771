// The mini-game gallery played through the game screen as a player plays
// it: the hall's door leads into the bells' room and its arrow back; the
// board in the room starts the bells on chains, which the arrows and the
// ring button solve, and the room's lamp lights on the script's "win"
// branch; the hint button skips the game instead; a game saved while the
// bells are out starts again from their first heights after loading.
//
// The game runs in this process on the offscreen GL driver with the packed
// demo content of the build's bin/; each frame hands it the pointer and the
// left button, time goes in fixed steps.

#include "game/logic/LocationForm.h"
#include "game/panel/GamePanel.h"
#include "game/panel/HintButton.h"
#include "game/panel/HintMascot.h"
#include "game/state/GameStatistics.h"
#include "tests/game/main/BellsPlay.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kBellsRoom = "gallery_l2_2_minigame_bell";

class GalleryMinigamesPlayTest : public cBellsPlay {
protected:
    void StartRoom(const std::vector<std::string>& words, const std::string& room) {
        ASSERT_NO_FATAL_FAILURE(StartGameByCommandLine("gallery_minigames_play_test", words, room));
        Wait(kBellsSettleTime);
    }
    void OpenBells() { ASSERT_NO_FATAL_FAILURE(cBellsPlay::OpenBells(Object("board"))); }
    static int32_t MinigamesWon() { return GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon); }
};

TEST_F(GalleryMinigamesPlayTest, TheHallsDoorLeadsIntoTheBellsRoomAndItsArrowLeadsBack) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom({"-location", "gallery_minigames"}, "gallery_minigames"));
    Press(ShapeMiddle(Object("door_bells")));
    ASSERT_TRUE(WaitForLocation(kBellsRoom));
    Wait(kBellsSettleTime);
    Press(ShapeMiddle(Object(GetGameMainForm()->GetLocationForm(), "way_back")));
    ASSERT_TRUE(WaitForLocation("gallery_minigames"));
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryMinigamesPlayTest, TheBellsRungAtTheirHeightsWinAndTheRoomsLampLights) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom({"-location", kBellsRoom}, kBellsRoom));
    EXPECT_FALSE(IsShown(Object("won")));
    ASSERT_NO_FATAL_FAILURE(OpenBells());
    EXPECT_EQ(GetGamePanel()->GetPanelType(), PANEL_TYPE_MINIGAME);
    const int32_t wonBefore = MinigamesWon();

    // A ring with the bells where they hang tells, and does not win.
    ASSERT_NO_FATAL_FAILURE(ClickBells("button"));
    Wait(1.5f);
    EXPECT_EQ(Bells()->GetIndicatorShown(0), "not_right");
    EXPECT_EQ(Bells()->GetIndicatorShown(1), "near");
    EXPECT_TRUE(Bells()->GetResult().empty());

    ASSERT_NO_FATAL_FAILURE(SetAllBellsRight());
    EXPECT_TRUE(Bells()->GetBoard().AllRight());
    EXPECT_TRUE(Bells()->GetResult().empty()) << "the heights alone do not win";
    ASSERT_NO_FATAL_FAILURE(RingToWin());
    EXPECT_EQ(Variable(std::string(kBellsRoom) + ".won"), "true") << "the script's win branch did not run";
    EXPECT_TRUE(IsShown(Object("won")));
    EXPECT_EQ(MinigamesWon(), wonBefore + 1);
    EXPECT_EQ(GetGamePanel()->GetPanelType(), PANEL_TYPE_INVENTORY);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryMinigamesPlayTest, TheHintButtonSkipsTheBellsWithoutCountingAWin) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom({"-location", kBellsRoom}, kBellsRoom));
    ASSERT_NO_FATAL_FAILURE(OpenBells());
    const int32_t wonBefore = MinigamesWon();
    cHintButton* hint = GetGamePanel()->GetHintButton();
    ASSERT_NE(hint, nullptr);
    // The skip waits for the hint lamp's reload, as a hint does.
    cGamePanel* panel = GetGamePanel();
    ASSERT_TRUE(WaitUntil([&] { return panel->GetMascot() && panel->GetMascot()->IsReady(); }, 130.0f))
        << "the hint lamp never lit";
    Press(ShapeMiddle(hint->GetButton()));
    ASSERT_TRUE(WaitUntil([] { return BellsClosed(); }, 2.0f * kBellsSettleTime))
        << "the skip did not close the bells";
    Wait(kBellsSettleTime);
    EXPECT_EQ(Variable(std::string(kBellsRoom) + ".won"), "true") << "a skip goes on like a win";
    EXPECT_EQ(MinigamesWon(), wonBefore) << "a skip counted as a won mini-game";
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(GalleryMinigamesPlayTest, ABellsGameSavedWhileOutStartsAgainAfterLoading) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartRoom({"-location", kBellsRoom}, kBellsRoom));
    ASSERT_NO_FATAL_FAILURE(OpenBells());
    ASSERT_NO_FATAL_FAILURE(ClickBells("arrow_down_1"));
    ASSERT_EQ(Bells()->GetBoard().GetHeight(0), 1);

    m_game->Save();
    EndProcess();
    ASSERT_NO_FATAL_FAILURE(StartRoom({"-load"}, kBellsRoom));
    ASSERT_TRUE(WaitUntil([] { return Bells() != nullptr; }, kBellsSettleTime))
        << "the bells did not come back";
    EXPECT_EQ(Bells()->GetState(), gfsWorking);
    EXPECT_EQ(Bells()->GetBoard().GetHeight(0), 2) << "the bells keep no state: they start again";
    EXPECT_FALSE(IsShown(Object("won")));

    ASSERT_NO_FATAL_FAILURE(SetAllBellsRight());
    ASSERT_NO_FATAL_FAILURE(RingToWin());
    EXPECT_EQ(Variable(std::string(kBellsRoom) + ".won"), "true");
    EXPECT_EQ(log.ErrorCount(), 0);
}

}  // namespace
