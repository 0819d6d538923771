// The toggle buttons on the bench: click sequences that leave exactly the
// goal buttons on and ones that do not, a button clicked twice, the switch
// variable, the hint, the state text through a save, a rebuilt panel and a
// load, and a panel without buttons (damaged saves: ClickPuzzleTest's
// table).

#include "game/puzzles/ToggleButtons.h"

#include "tests/game/puzzles/ClickPuzzleBench.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ToggleButtonsTest : public ClickPuzzleBenchTest {
protected:
    void Toggle(HcL5Buttons* panel, const std::string& clicks) {
        // Buttons count from 1 in the click text, while GetButtons and the on/off text count from
        // 0.
        for (char c : clicks)
            ClickPart(panel, c - '0');
    }
    std::string SavedText() { return Record().PeekVariable("__hc_l5_buttons_state"); }
};

TEST_F(ToggleButtonsTest, TheGoalButtonsOnAndNoOtherSolveIt) {
    // The goal is buttons 1 and 3 on, and the whole pattern must match. "1232" passes through 1110
    // and is solved when the second click on 2 switches it off again, while "143" has both goal
    // buttons on but fails because 4 is on too.
    const struct {
        const char* clicks;
        const char* switched;
        bool solved;
    } kCases[] = {
        {"13", "1010", true},  {"31", "1010", true}, {"1232", "1010", true}, {"123", "1110", false},
        {"11", "0000", false}, {"1", "1000", false}, {"14", "1001", false},  {"143", "1011", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.clicks);
        HcL5Buttons* panel = MakePanel();
        Toggle(panel, c.clicks);
        EXPECT_EQ(Switched(panel), c.switched);
        EXPECT_EQ(panel->IsDone(), c.solved);
        EXPECT_EQ(Record().PeekVariable("buttons_done"), c.solved ? "true" : "");
        // A switched-on button's cover is hidden.
        for (const auto& button : panel->GetButtons())
            EXPECT_EQ(button.cover->GetProperties().IsVisible(), !button.on);
        delete panel;
        // Without this the next panel would load the switches saved by the last case.
        Record().m_variables.clear();
    }
}

TEST_F(ToggleButtonsTest, SwitchedOffItTakesNoClickAndSavesNothing) {
    HcL5Buttons* panel = MakePanel("1010", "1");
    Frame(panel, ButtonX(1), 20, false);
    EXPECT_EQ(m_cursor, "cursor");
    Toggle(panel, "13");
    EXPECT_EQ(Switched(panel), "0000");
    EXPECT_EQ(panel->GetHintTarget(), nullptr);
    // Saving while switched off writes the prefix alone, with no digits for the buttons.
    panel->SaveStateVariable();
    EXPECT_EQ(SavedText(), "i\t");
}

TEST_F(ToggleButtonsTest, TheHintPointsAtTheFirstButtonOffItsGoal) {
    HcL5Buttons* panel = MakePanel();
    EXPECT_EQ(panel->GetHintTarget(), panel->GetButtons()[0].area);
    // Button 1 is now on as the goal asks, but button 2 is on where the goal wants it off. The
    // hint must therefore point at buttons to switch off as well as at those to switch on.
    Toggle(panel, "12");
    EXPECT_EQ(panel->GetHintTarget(), panel->GetButtons()[1].area);
}

TEST_F(ToggleButtonsTest, SaveRebuildAndLoadKeepTheSwitches) {
    HcL5Buttons* panel = MakePanel();
    Toggle(panel, "2");
    // One digit for each button in order, 1 for on, stored by the click itself.
    EXPECT_EQ(SavedText(), "i\t0,1,0,0,");
    delete panel;

    panel = MakePanel();
    EXPECT_EQ(Switched(panel), "0100");
    EXPECT_FALSE(panel->GetButtons()[1].cover->GetProperties().IsVisible());
    // From the loaded 0100, click 2 gives 0000, click 1 gives 1000 and click 3 gives 1010, so the
    // panel is solved by the last click and the text gains its asterisk.
    Toggle(panel, "213");
    EXPECT_TRUE(panel->IsDone());
    EXPECT_EQ(SavedText(), "i\t*,1,0,1,0,");
    delete panel;

    panel = MakePanel();
    EXPECT_TRUE(panel->IsDone());
    // A click that still counted would switch button 1 off and leave 0010.
    Toggle(panel, "1");
    EXPECT_EQ(Switched(panel), "1010") << "solved, the buttons take no click";
}

TEST_F(ToggleButtonsTest, APanelWithoutButtonsIsNeverSolved) {
    // Must stand before the panel is made, since the line it counts is logged while the panel is
    // being built.
    cLogCapture log;
    HcL5Buttons* panel = MakePanel("");
    EXPECT_EQ(log.CountLines("no buttons found"), 1);
    Toggle(panel, "1");
    // With no buttons, a plain check that each one matches its goal would hold at once, so an
    // empty panel has to be kept unsolved as a case of its own.
    EXPECT_FALSE(panel->IsDone());
    EXPECT_EQ(Record().PeekVariable("buttons_done"), "");
}

}  // namespace
