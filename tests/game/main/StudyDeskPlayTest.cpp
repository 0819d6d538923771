// The study's desk lock played through the game screen as a player plays
// it: the desk opens the close-up "study_desk", whose code lock takes the
// code from the keeper's diary on its nine keys. A wrong code lets every
// key up again and keeps the drawer shut; the right one, typed half before
// a save and half after loading it, opens the drawer with the matches in
// it, and taking them puts them into the inventory and closes the
// close-up. The keeper's little bell board on the desk brings up the bells
// on chains; won, they leave his note with the code on his papers, and it
// is still there after loading a save.
//
// The game runs in this process on the offscreen GL driver with the packed
// demo content of the build's bin/; each frame hands it the pointer and the
// left button, time goes in fixed steps.

#include "game/logic/GameLogic.h"
#include "game/logic/LocationForm.h"
#include "game/logic/SubLocationManager.h"
#include "game/panel/GamePanel.h"
#include "game/panel/HintMascot.h"
#include "game/panel/HintButton.h"
#include "game/panel/InventoryManager.h"
#include "game/puzzles/CodePadObject.h"
#include "tests/game/main/BellsPlay.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Long enough for a close-up's zoom and the default fades to end.
constexpr float kDeskSettleTime = 2.5f;
constexpr const char* kDesk = "study_desk";

class StudyDeskPlayTest : public cBellsPlay {
protected:
    void StartGame(const std::vector<std::string>& words) {
        ASSERT_NO_FATAL_FAILURE(StartGameByCommandLine("study_desk_play_test", words, "study"));
        Wait(kDeskSettleTime);
    }

    cLocationForm* Study() const { return m_game->GetLocation(); }
    cLocationForm* Desk() const {
        cLocationForm* study = Study();
        cLocationForm* open = study ? study->GetSubLocations().GetOpen() : nullptr;
        return open && open->GetName() == kDesk ? open : nullptr;
    }
    cCodePadObject* Lock() const {
        return Desk() ? dynamic_cast<cCodePadObject*>(Desk()->FindSceneObject("lock")) : nullptr;
    }

    void Click(sPixel at) {
        Press(at);
        Wait(kDeskSettleTime);
    }

    void OpenDesk() {
        Click(ShapeMiddle(Object(Study(), "desk")));
        ASSERT_NE(Desk(), nullptr) << "the desk's close-up did not open";
        ASSERT_NE(Lock(), nullptr) << "the close-up has no code lock";
    }

    // The keys pressed one after the other, as a player clicks them.
    void Type(const std::string& digits) {
        for (char digit : digits) {
            cGameObject* key = Object(Desk(), std::string("lock.c_button") + digit);
            ASSERT_NE(key, nullptr);
            Press(ShapeMiddle(key));
        }
        Wait(0.5f);
    }

    // The player presses the hint button once its lamp is lit; the hint
    // stands where the next key of the code is.
    void ExpectHintOnKey(char digit) {
        cGamePanel* panel = GetGamePanel();
        ASSERT_NE(panel, nullptr);
        cHintButton* button = panel->GetHintButton();
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return panel->GetMascot() && panel->GetMascot()->IsReady(); }, 130.0f))
            << "the hint lamp never lit";
        const sPixel back = m_at;
        Press(ShapeMiddle(button->GetButton()));
        Frame(back, false);
        Wait(0.5f);
        cGameObject* key = Object(Desk(), std::string("lock.button_pressed") + digit);
        ASSERT_NE(key, nullptr);
        const cVector3 want = key->GetTransform().GetWorldMatrix().GetTranslation();
        const cVector3 shown = button->GetHintEffect()->GetTransform().GetWorldMatrix().GetTranslation();
        EXPECT_NEAR(shown.x, want.x, 1.0f) << "the hint is not on key " << digit;
        EXPECT_NEAR(shown.y, want.y, 1.0f) << "the hint is not on key " << digit;
    }

    bool IsKeyLit(char digit) const {
        return IsShown(Desk()->FindSceneObject(std::string("lock.button_pressed") + digit));
    }
};

TEST_F(StudyDeskPlayTest, TheDiaryCodeOpensTheDeskAcrossASaveAndItsMatchesAreTaken) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartGame({"-location", "study"}));
    ASSERT_NO_FATAL_FAILURE(OpenDesk());
    // The player's view of a closed lock: the pad takes part in the hover
    // and the hint points at the first key of the code.
    EXPECT_TRUE(Lock()->GetProperties().IsVisibleInTree()) << "the lock is hidden from the logic";
    ASSERT_NO_FATAL_FAILURE(ExpectHintOnKey('3'));

    ASSERT_NO_FATAL_FAILURE(Type("31"));
    EXPECT_EQ(Lock()->GetEntered(), "31");
    EXPECT_TRUE(IsKeyLit('3') && IsKeyLit('1'));
    EXPECT_FALSE(IsKeyLit('7'));
    ASSERT_NO_FATAL_FAILURE(ExpectHintOnKey('7'));

    // Half way: the game is saved and ends; a new one loads the save.
    m_game->Save();
    EndProcess();
    ASSERT_NO_FATAL_FAILURE(StartGame({"-load"}));
    if (!Desk()) {
        ASSERT_NO_FATAL_FAILURE(OpenDesk());
    }
    ASSERT_NE(Lock(), nullptr);
    EXPECT_EQ(Lock()->GetEntered(), "31") << "the typed keys were lost by the save";
    EXPECT_TRUE(IsKeyLit('3') && IsKeyLit('1'));

    ASSERT_NO_FATAL_FAILURE(Type("74"));
    EXPECT_TRUE(Lock()->IsSolved());
    EXPECT_EQ(Variable("study_desk.desk_open"), "true");
    Wait(kDeskSettleTime);
    EXPECT_TRUE(IsShown(Object(Desk(), "drawer_open"))) << "the drawer did not open";
    cGameObject* matches = Object(Desk(), "matches");
    ASSERT_TRUE(IsShown(matches)) << "the matches are not in the drawer";
    EXPECT_FALSE(Desk()->GetLogic().ShowPuzzleHint()) << "an open lock still hints";

    Click(ShapeMiddle(matches));
    EXPECT_TRUE(WaitUntil([&] { return Desk() == nullptr; }, 2.0f * kDeskSettleTime))
        << "the close-up stayed open";
    EXPECT_NE(GetGamePanel()->GetOwnInventoryManager()->FindItem("matches"), nullptr);
    EXPECT_EQ(Variable("study.desk_empty"), "true");
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(StudyDeskPlayTest, AWrongCodeLetsTheKeysUpAndKeepsTheDrawerShut) {
    ASSERT_NO_FATAL_FAILURE(StartGame({"-location", "study"}));
    ASSERT_NO_FATAL_FAILURE(OpenDesk());
    ASSERT_NO_FATAL_FAILURE(Type("317"));
    EXPECT_TRUE(IsKeyLit('3') && IsKeyLit('1') && IsKeyLit('7')) << "the keys took no clicks";
    ASSERT_NO_FATAL_FAILURE(Type("5"));
    EXPECT_FALSE(Lock()->IsSolved());
    EXPECT_TRUE(Lock()->GetEntered().empty());
    for (char digit : std::string("123456789"))
        EXPECT_FALSE(IsKeyLit(digit)) << digit;
    Wait(kDeskSettleTime);
    EXPECT_NE(Variable("study_desk.desk_open"), "true");
    EXPECT_FALSE(IsShown(Object(Desk(), "drawer_open")));
    EXPECT_FALSE(IsShown(Object(Desk(), "matches")));
}

TEST_F(StudyDeskPlayTest, TheBellsOnTheDeskRungTrueLeaveTheKeepersNoteWithTheCode) {
    cLogCapture log;
    ASSERT_NO_FATAL_FAILURE(StartGame({"-location", "study"}));
    ASSERT_NO_FATAL_FAILURE(OpenDesk());
    EXPECT_FALSE(IsShown(Object(Desk(), "code_note")));
    ASSERT_NO_FATAL_FAILURE(OpenBells(Object(Desk(), "bells")));
    ASSERT_NO_FATAL_FAILURE(SetAllBellsRight());
    ASSERT_NO_FATAL_FAILURE(RingToWin());
    ASSERT_NE(Desk(), nullptr) << "the close-up closed with the bells";
    EXPECT_EQ(Variable("study_desk.bells_won"), "true") << "the script's win branch did not run";
    EXPECT_TRUE(IsShown(Object(Desk(), "code_note")));

    m_game->Save();
    EndProcess();
    ASSERT_NO_FATAL_FAILURE(StartGame({"-load"}));
    if (!Desk()) {
        ASSERT_NO_FATAL_FAILURE(OpenDesk());
    }
    EXPECT_TRUE(IsShown(Object(Desk(), "code_note"))) << "the note went with the save";
    EXPECT_EQ(log.ErrorCount(), 0);
}

}  // namespace
