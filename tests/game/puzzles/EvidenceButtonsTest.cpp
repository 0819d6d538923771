// The evidence buttons on the bench: press sequences that keep the order and
// ones that do not (a wrong press pops every button up after half a second,
// a pressed button takes no second press), the switch variable, the hint,
// the state text through a save, a rebuilt puzzle and a load (damaged
// saves: ClickPuzzleTest's table).

#include "game/puzzles/EvidenceButtons.h"

#include "tests/game/puzzles/ClickPuzzleBench.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class EvidenceButtonsTest : public ClickPuzzleBenchTest {
protected:
    // Each digit a press on that button, then a wait past the reset.
    void Press(HcL3Evidence* evidence, const std::string& presses, float wait = 0.6f) {
        ClickParts(evidence, presses, wait);
    }
    std::string SavedText() { return Record().PeekVariable("__hc_l3_evidence_state"); }
};

TEST_F(EvidenceButtonsTest, OnlyTheOrderThreeOneTwoSolvesIt) {
    const struct {
        const char* presses;
        bool solved;
        const char* pressed;
        int presses_counted;
    } kCases[] = {
        {"312", true, "111", 3},  {"1312", true, "111", 3},  // the wrong first press pops up, then the order
        {"3112", true, "111", 3},  // a second press on a pressed button is not counted
        {"33", false, "001", 1},  {"31", false, "101", 2},
        {"321", false, "000", 0},  // wrong at the second press, then wrong again
        {"", false, "000", 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.presses);
        HcL3Evidence* evidence = MakeEvidence();
        Press(evidence, c.presses);
        EXPECT_EQ(evidence->GetMode() == HcL3Evidence::mdSolved, c.solved);
        EXPECT_EQ(Record().HasEvent("evidence_done"), c.solved);
        EXPECT_EQ(Pressed(evidence), c.pressed);
        EXPECT_EQ(evidence->GetPresses(), c.presses_counted);
        delete evidence;
        Record().RemoveEvent("evidence_done");
        Record().m_variables.clear();
    }
}

TEST_F(EvidenceButtonsTest, AWrongPressShowsForHalfASecondAndHoldsThePresses) {
    HcL3Evidence* evidence = MakeEvidence();
    Press(evidence, "1", 0.0f);
    EXPECT_EQ(evidence->GetMode(), HcL3Evidence::mdWrong);
    EXPECT_EQ(Pressed(evidence), "100");
    Press(evidence, "3", 0.0f);  // not taken while the wrong press shows
    EXPECT_EQ(Pressed(evidence), "100");
    Wait(evidence, 0.25f);
    EXPECT_EQ(Pressed(evidence), "100");
    Wait(evidence, 0.25f);
    EXPECT_EQ(Pressed(evidence), "000");
    EXPECT_EQ(evidence->GetMode(), HcL3Evidence::mdWaiting);
    EXPECT_EQ(evidence->GetPresses(), 0);
}

TEST_F(EvidenceButtonsTest, SwitchedOffItTakesNoPressAndSavesNothing) {
    for (const char* on : {"0", "true", ""}) {
        SCOPED_TRACE(on);
        HcL3Evidence* evidence = MakeEvidence(3, on);
        Frame(evidence, ButtonX(3), 20, false);
        EXPECT_EQ(m_cursor, "cursor");
        Press(evidence, "312");
        EXPECT_EQ(Pressed(evidence), "000");
        EXPECT_EQ(evidence->GetHintTarget(), nullptr);
        evidence->SaveStateVariable();
        EXPECT_EQ(SavedText(), "i\t");
        delete evidence;
    }
}

TEST_F(EvidenceButtonsTest, TheHintPointsAtTheNextButtonOfTheOrder) {
    HcL3Evidence* evidence = MakeEvidence();
    EXPECT_EQ(evidence->GetHintTarget(), evidence->GetButtons()[2].button);
    Press(evidence, "3");
    EXPECT_EQ(evidence->GetHintTarget(), evidence->GetButtons()[0].button);
    Press(evidence, "12");
    EXPECT_EQ(evidence->GetHintTarget(), nullptr);
}

TEST_F(EvidenceButtonsTest, SaveRebuildAndLoadKeepThePresses) {
    HcL3Evidence* evidence = MakeEvidence();
    Press(evidence, "3");
    EXPECT_EQ(SavedText(), "i\t1,0,0,1,");
    delete evidence;

    evidence = MakeEvidence();
    EXPECT_EQ(Pressed(evidence), "001");
    EXPECT_EQ(evidence->GetPresses(), 1);
    Press(evidence, "12");
    EXPECT_EQ(evidence->GetMode(), HcL3Evidence::mdSolved);
    EXPECT_EQ(SavedText(), "i\t*,3,1,1,1,");
    delete evidence;
    Record().RemoveEvent("evidence_done");

    evidence = MakeEvidence();
    EXPECT_EQ(evidence->GetMode(), HcL3Evidence::mdSolved);
    Frame(evidence, ButtonX(1), 20, false);
    EXPECT_EQ(m_cursor, "cursor");
    EXPECT_FALSE(Record().HasEvent("evidence_done"));
}

TEST_F(EvidenceButtonsTest, AFourthButtonCanNeverBeRight) {
    cLogCapture log;
    HcL3Evidence* evidence = MakeEvidence(4);
    EXPECT_EQ(log.CountLines("4 buttons found, the order is made for 3"), 1);
    Press(evidence, "3124");
    EXPECT_NE(evidence->GetMode(), HcL3Evidence::mdSolved);
    EXPECT_FALSE(Record().HasEvent("evidence_done"));
}

}  // namespace
