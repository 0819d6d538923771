// The castle drawer on the bench: row click sequences that bring every row
// to its third button and ones that do not, clicks that reach the puzzle
// through the shown buttons' "on_click" (enabled only while the drawer
// works), the switch variable, the hint, the state text through a save, a
// rebuilt drawer and a load (damaged saves and a row short of buttons:
// ClickPuzzleTest's tables).

#include "game/puzzles/CastleDrawer.h"

#include "tests/engine/scene/FormTestSupport.h"
#include "tests/game/puzzles/ClickPuzzleBench.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CastleDrawerTest : public ClickPuzzleBenchTest {
protected:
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
        ClickRows(drawer, c.clicks);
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
    ClickRows(drawer, "1124");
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
    ClickRows(drawer, "11");
    EXPECT_EQ(drawer->GetHintTarget(), drawer->GetRows()[1].buttons[1].click);
}

TEST_F(CastleDrawerTest, SaveRebuildAndLoadKeepTheRows) {
    HcL2Castle* drawer = MakeDrawer();
    ClickRows(drawer, "12");
    drawer->SaveStateVariable();
    EXPECT_EQ(SavedText(), "i\t1,2,2,1,");
    delete drawer;

    drawer = MakeDrawer();
    EXPECT_EQ(Shown(drawer), "1221");
    ClickRows(drawer, "14");
    EXPECT_TRUE(drawer->IsSolved());
    EXPECT_EQ(SavedText(), "i\t*,2,2,2,2,");
    delete drawer;

    drawer = MakeDrawer();
    EXPECT_TRUE(drawer->IsSolved());
    Frame(drawer, ButtonX(3), 120, false);
    EXPECT_EQ(m_cursor, "cursor");
    EXPECT_EQ(EnabledClicks(drawer), 0);
}

}  // namespace
