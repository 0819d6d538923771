// The castle drawer on the bench: row click sequences that bring every row
// to its third button and ones that do not, clicks that reach the puzzle
// through the shown buttons' "on_click" (enabled only while the drawer
// works), the switch variable, the hint, the state text through a save, a
// rebuilt drawer and a load, damaged saves, and a row short of buttons.

#include "game/puzzles/CastleDrawer.h"

#include "tests/engine/scene/FormTestSupport.h"
#include "tests/game/puzzles/PuzzleBench.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CastleDrawerTest : public PuzzleBenchTest {
protected:
    // Rows 1 to 4 of `perRow` buttons, row r at the bench's row r.
    HcL2Castle* MakeDrawer(int perRow = 3, const char* on = "true") {
        Record().m_variables["drawer_on"] = on;
        auto* drawer = new HcL2Castle("drawer", room);
        for (int r = 1; r <= HcL2Castle::kRowCount; ++r) {
            for (int c = 1; c <= perRow; ++c) {
                cGameObject* button =
                    AddPart(drawer, "button_" + std::to_string(r) + "_" + std::to_string(c), c, r);
                GiveClips(button, {{"hide", 0.1f}, {"show", 0.1f}});
                AddPart(button, "button", c, r);
            }
        }
        drawer->OnEnter();
        return drawer;
    }
    // The pointer over row r's shown button, then its click as the button
    // widget gives it: only while its click object is enabled.
    void ClickRow(HcL2Castle* drawer, int r) {
        const auto& row = drawer->GetRows()[r - 1];
        Frame(drawer, ButtonX(row.current + 1), 100 * r + 20, false);
        cGameObject* click = row.buttons[row.current].click;
        if (click->GetProperties().IsEnabled())
            click->FireEvent("on_click");
        Wait(drawer, 0.15f);
    }
    void Click(HcL2Castle* drawer, const std::string& rows) {
        for (char c : rows)
            ClickRow(drawer, c - '0');
    }
    static std::string Shown(HcL2Castle* drawer) {
        std::string out;
        for (const auto& row : drawer->GetRows())
            out += std::to_string(row.current);
        return out;
    }
    static int EnabledClicks(HcL2Castle* drawer) {
        int count = 0;
        for (const auto& row : drawer->GetRows())
            for (const auto& button : row.buttons)
                count += button.click->GetProperties().IsEnabled() ? 1 : 0;
        return count;
    }
    std::string SavedText() { return Record().PeekVariable("__hc_l2_3_castle_state"); }

    sTimedPlayerScope m_players;
};

TEST_F(CastleDrawerTest, EveryRowAtItsThirdButtonOpensTheDrawer) {
    const struct {
        const char* clicks;
        const char* shown;
        bool open;
    } kCases[] = {
        {"1124", "2222", true},  {"4211", "2222", true},    {"3331124", "2222", true},
        {"11243", "2222", true},  // open: the last click is not taken
        {"112", "2221", false},  {"111124", "1222", false}, {"", "0121", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.clicks);
        HcL2Castle* drawer = MakeDrawer();
        Click(drawer, c.clicks);
        EXPECT_EQ(Shown(drawer), c.shown);
        EXPECT_EQ(drawer->IsSolved(), c.open);
        EXPECT_EQ(Record().PeekVariable("drawer_done"), c.open ? "true" : "");
        // Once looked at, only the shown buttons take clicks, and none once open.
        Frame(drawer, 10, 300, false);
        EXPECT_EQ(EnabledClicks(drawer), c.open ? 0 : 4);
        delete drawer;
        Record().m_variables.clear();
    }
}

TEST_F(CastleDrawerTest, SwitchedOffItsButtonsStayDisabled) {
    HcL2Castle* drawer = MakeDrawer(3, "false");
    Click(drawer, "1124");
    EXPECT_EQ(Shown(drawer), "0121");
    EXPECT_EQ(EnabledClicks(drawer), 0);
    EXPECT_EQ(m_cursor, "cursor");
    EXPECT_EQ(drawer->GetHintTarget(), nullptr);
    drawer->SaveStateVariable();
    EXPECT_EQ(SavedText(), "i\t");
}

TEST_F(CastleDrawerTest, TheHintPointsAtTheFirstRowOffItsGoal) {
    HcL2Castle* drawer = MakeDrawer();
    EXPECT_EQ(drawer->GetHintTarget(), drawer->GetRows()[0].buttons[0].click);
    Click(drawer, "11");
    EXPECT_EQ(drawer->GetHintTarget(), drawer->GetRows()[1].buttons[1].click);
}

TEST_F(CastleDrawerTest, SaveRebuildAndLoadKeepTheRows) {
    HcL2Castle* drawer = MakeDrawer();
    Click(drawer, "12");
    drawer->SaveStateVariable();
    EXPECT_EQ(SavedText(), "i\t1,2,2,1,");
    delete drawer;

    drawer = MakeDrawer();
    EXPECT_EQ(Shown(drawer), "1221");
    Click(drawer, "14");
    EXPECT_TRUE(drawer->IsSolved());
    EXPECT_EQ(SavedText(), "i\t*,2,2,2,2,");
    delete drawer;

    drawer = MakeDrawer();
    EXPECT_TRUE(drawer->IsSolved());
    Frame(drawer, ButtonX(3), 120, false);
    EXPECT_EQ(m_cursor, "cursor");
    EXPECT_EQ(EnabledClicks(drawer), 0);
}

TEST_F(CastleDrawerTest, ShortAndDamagedSavesAreBounded) {
    const struct {
        const char* saved;
        const char* shown;
    } kCases[] = {
        {"i\t2", "2121"},               // fewer fields than rows: the others stay
        {"i\t9,x,0,0,0,0,0,", "0100"},  // out of range and not a number: kept
        {"i\t-1,,2", "0221"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.saved);
        Record().m_variables["__hc_l2_3_castle_state"] = c.saved;
        HcL2Castle* drawer = MakeDrawer();
        EXPECT_EQ(Shown(drawer), c.shown);
        delete drawer;
    }
}

TEST_F(CastleDrawerTest, ARowShortOfButtonsDoesNotReact) {
    cLogCapture log;
    HcL2Castle* drawer = MakeDrawer(2);
    EXPECT_EQ(log.CountLines("buttons, it needs 3"), HcL2Castle::kRowCount);
    EXPECT_FALSE(drawer->IsUsable());
    Frame(drawer, ButtonX(1), 120, false);
    EXPECT_EQ(m_cursor, "cursor");
    EXPECT_EQ(EnabledClicks(drawer), 0);
    EXPECT_EQ(drawer->GetHintTarget(), nullptr);
}

}  // namespace
