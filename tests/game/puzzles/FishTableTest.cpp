// The fish table on the bench: click sequences that turn the fish to 1, 2
// and 3 in any order and ones that do not, the wrap from 4 to 1, the switch
// variable, the hint, the state text through a save, a rebuilt table and a
// load (damaged saves and a model with the wrong number of fish:
// ClickPuzzleTest's tables).

#include "game/puzzles/FishTable.h"

#include "tests/engine/scene/FormTestSupport.h"
#include "tests/game/puzzles/ClickPuzzleBench.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class FishTableTest : public ClickPuzzleBenchTest {
protected:
    void Turn(HcL4Table* table, const std::string& clicks) { ClickParts(table, clicks, 0.15f); }
    std::string SavedText() { return Record().PeekVariable("__hc_l4_4_table_state"); }

    sTimedPlayerScope m_players;
};

TEST_F(FishTableTest, OneTwoAndThreeClicksSolveItInAnyOrder) {
    const struct {
        const char* clicks;
        const char* positions;
        bool solved;
    } kCases[] = {
        {"122333", "123", true},      {"333221", "123", true}, {"323123", "123", true},
        {"11111223334", "123", true},  // five on fish 1 wrap it round to 1; no fish 4
        {"1223333", "123", true},      // solved at the sixth click: the seventh is not taken
        {"12233", "122", false},      {"", "444", false},      {"1122333", "223", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.clicks);
        HcL4Table* table = MakeTable();
        Turn(table, c.clicks);
        EXPECT_EQ(Positions(table), c.positions);
        EXPECT_EQ(table->IsDone(), c.solved);
        EXPECT_EQ(Record().PeekVariable("drawer_done"), c.solved ? "true" : "");
        delete table;
        Record().m_variables.clear();
    }
}

TEST_F(FishTableTest, TheTurnFromFourToOnePlaysCloseFishOne) {
    HcL4Table* table = MakeTable();
    ClickPart(table, 1);
    EXPECT_EQ(TimedPlayerOf(table->GetFish()[0].fish)->current, "close_fish1");
    Wait(table, 0.15f);
    ClickPart(table, 1);
    EXPECT_EQ(TimedPlayerOf(table->GetFish()[0].fish)->current, "close_fish2");
}

TEST_F(FishTableTest, SwitchedOffItTakesNoClickAndSavesNothing) {
    HcL4Table* table = MakeTable(3, "false");
    Frame(table, ButtonX(1), 20, false);
    EXPECT_EQ(m_cursor, "cursor");
    Turn(table, "122333");
    EXPECT_EQ(Positions(table), "444");
    EXPECT_EQ(table->GetHintTarget(), nullptr);
    table->SaveStateVariable();
    EXPECT_EQ(SavedText(), "i\t");
}

TEST_F(FishTableTest, TheHintPointsAtTheFirstFishOffItsPosition) {
    HcL4Table* table = MakeTable();
    EXPECT_EQ(table->GetHintTarget(), table->GetFish()[0].fish);
    Turn(table, "1333");
    EXPECT_EQ(table->GetHintTarget(), table->GetFish()[1].fish);
    Turn(table, "22");
    EXPECT_EQ(table->GetHintTarget(), nullptr);
}

TEST_F(FishTableTest, SaveRebuildAndLoadKeepThePositions) {
    HcL4Table* table = MakeTable();
    Turn(table, "12");
    EXPECT_EQ(SavedText(), "i\t1,1,4,");
    delete table;

    table = MakeTable();
    EXPECT_EQ(Positions(table), "114");
    EXPECT_EQ(TimedPlayerOf(table->GetFish()[1].fish)->current, "close_fish1");
    Turn(table, "2333");
    EXPECT_TRUE(table->IsDone());
    EXPECT_EQ(SavedText(), "i\t*,1,2,3,");
    delete table;

    table = MakeTable();
    EXPECT_TRUE(table->IsDone());
    Frame(table, ButtonX(1), 20, false);
    EXPECT_EQ(m_cursor, "cursor");
}

}  // namespace
