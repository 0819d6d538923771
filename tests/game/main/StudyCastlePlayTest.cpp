// The keeper's toy castle in the study, played through the game screen: the
// castle opens the close-up "study_castle", whose drawer lock shows a tile
// in each of four windows. A click on a window brings its next tile; with a
// crown in every window, half of them set before a save and the rest after
// loading it, the drawer springs open with a new wick for the lighthouse
// lamp, and taking it puts it into the inventory and closes the close-up.
//
// The game runs in this process on the offscreen GL driver with the packed
// demo content of the build's bin/; each frame hands it the pointer and the
// left button, time goes in fixed steps.

#include "game/logic/LocationForm.h"
#include "game/logic/SubLocationManager.h"
#include "game/panel/GamePanel.h"
#include "game/panel/InventoryManager.h"
#include "game/puzzles/CastleDrawer.h"
#include "tests/game/main/LocationPlay.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Long enough for a close-up's zoom and the default fades to end.
constexpr float kCastleSettleTime = 2.5f;
constexpr const char* kCastle = "study_castle";

class StudyCastlePlayTest : public cLocationPlay {
protected:
    void StartGame(const std::vector<std::string>& words) {
        ASSERT_NO_FATAL_FAILURE(StartGameByCommandLine("study_castle_play_test", words, "study"));
        Wait(kCastleSettleTime);
    }
    cLocationForm* Study() const { return m_game->GetLocation(); }
    cLocationForm* CloseUp() const {
        cLocationForm* study = Study();
        cLocationForm* open = study ? study->GetSubLocations().GetOpen() : nullptr;
        return open && open->GetName() == kCastle ? open : nullptr;
    }
    HcL2Castle* Lock() const {
        return CloseUp() ? dynamic_cast<HcL2Castle*>(CloseUp()->FindSceneObject("castle")) : nullptr;
    }
    void OpenCastle() {
        Press(ShapeMiddle(Object(Study(), "toy_castle")));
        Wait(kCastleSettleTime);
        ASSERT_NE(CloseUp(), nullptr) << "the toy castle's close-up did not open";
        ASSERT_NE(Lock(), nullptr) << "the close-up has no drawer lock";
    }
    // A click on the tile window r shows.
    void ClickWindow(int r) {
        const auto& row = Lock()->GetRows()[r - 1];
        Press(ShapeMiddle(row.buttons[row.current].click));
        Wait(0.4f);
    }
};

TEST_F(StudyCastlePlayTest, CrownsInEveryWindowOpenTheDrawerAcrossASaveAndItsWickIsTaken) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartGame({"-location", "study"}));
    ASSERT_NO_FATAL_FAILURE(OpenCastle());
    for (const int r : {1, 1})
        ClickWindow(r);
    EXPECT_EQ(Lock()->GetRows()[0].current, 2);

    // Half way: the game is saved and ends; a new one loads the save.
    m_game->Save();
    EndProcess();
    ASSERT_NO_FATAL_FAILURE(StartGame({"-load"}));
    if (!CloseUp()) {
        ASSERT_NO_FATAL_FAILURE(OpenCastle());
    }
    ASSERT_NE(Lock(), nullptr);
    EXPECT_EQ(Lock()->GetRows()[0].current, 2) << "the first window's crown was lost by the save";
    for (const int r : {2, 4})
        ClickWindow(r);
    EXPECT_TRUE(Lock()->IsSolved());
    Wait(kCastleSettleTime);
    EXPECT_TRUE(IsShown(Object(CloseUp(), "drawer_open"))) << "the drawer did not open";
    cGameObject* wick = Object(CloseUp(), "wick");
    ASSERT_TRUE(IsShown(wick)) << "the wick is not in the drawer";

    Press(ShapeMiddle(wick));
    Wait(kCastleSettleTime);
    EXPECT_TRUE(WaitUntil([&] { return CloseUp() == nullptr; }, 2.0f * kCastleSettleTime))
        << "the close-up stayed open";
    EXPECT_NE(GetGamePanel()->GetOwnInventoryManager()->FindItem("lamp_wick"), nullptr);
    EXPECT_EQ(Variable("study.castle_empty"), "true");
    EXPECT_EQ(log.ErrorCount(), 0);
}

}  // namespace
