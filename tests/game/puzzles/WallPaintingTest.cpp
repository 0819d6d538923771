// The wall painting on the bench: the tree read from the names, taking the
// chalk and putting it back, reaching the points in the tree's order until
// every line is drawn, the remark for a click beside the points, the state
// through a save, a rebuilt wall and a load, and a tree too small to draw.

#include "game/puzzles/WallPainting.h"

#include "game/logic/DelayManager.h"
#include "tests/engine/scene/FormTestSupport.h"
#include "tests/game/puzzles/PuzzleBench.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The wall: x 0 to 800, y 0 to 400. The chalk box at (700, 300). The tree
// 02 -> 07 -> {09, 04}, the points in row 1 at n = 1 (02), 2 (07), 3 (09),
// 4 (04); a line "line_07_11" leads to a point that does not exist.
class WallPaintingTest : public PuzzleBenchTest {
protected:
    HcL2WallPainting* MakeWall(bool wholeTree = true, const std::vector<std::string>& extraLines = {}) {
        auto* wall = new HcL2WallPainting("wall", room);
        AddHitSquare(room, "back", 0.0f, 0.0f, 800.0f)
            ->GetTransform()
            .SetLocalBounds(cBox(cVector3(0.0f, 0.0f, -1.0f), cVector3(800.0f, 800.0f, 1.0f)));
        AddHitSquare(room, "c_chalk", 700.0f, 300.0f);
        new cGameObject("chalk", room);
        new cGameObject("chalk_bottom", room);
        auto* figure = new cGameObject("figure", room);
        const char* names[] = {"02", "07", "09", "04"};
        for (int n = 1; n <= (wholeTree ? 4 : 1); ++n)
            AddPart(figure, std::string("point_") + names[n - 1], n, 1);
        for (const char* line : {"line_02_07", "line_07_09", "line_07_04", "line_07_11"})
            new cGameObject(line, figure);
        for (const std::string& line : extraLines)
            new cGameObject(line, figure);
        location->UpdateWorld(true, true);
        wall->OnEnter();
        return wall;
    }
    void Click(HcL2WallPainting* wall, int x, int y) {
        Step(wall, x, y, true);
        Step(wall, x, y, false);
    }
    // A frame with the input dispatched to the wall, as the location does.
    void Step(HcL2WallPainting* wall, int x, int y, bool left) {
        Frame(wall, x, y, left);
        wall->HandleInput();
        location->GetDelayManager().Update(1.0f);
    }
    void TakeChalk(HcL2WallPainting* wall) { Click(wall, 720, 320); }
    void Reach(HcL2WallPainting* wall, int n) { Click(wall, ButtonX(n), 120); }
    static std::string Offered(HcL2WallPainting* wall) {
        std::string out;
        for (const auto& point : wall->GetPoints())
            out += point.offered ? point.name : "";
        return out;
    }
    void Remove(const char* name) { delete room->GetNode().FindChild(name); }
    std::string SavedText() { return Record().PeekVariable("__l2_wall_painting_state"); }

    sTimedPlayerScope m_players;
    cBenchRemarks m_remarks;
    cInstalledRole<cScreenFlowRole> m_flowRole{&m_remarks};
};

TEST_F(WallPaintingTest, TheTreeIsReadFromTheNames) {
    HcL2WallPainting* wall = MakeWall();
    ASSERT_TRUE(wall->IsUsable());
    std::string tree;
    for (const auto& point : wall->GetPoints())
        tree += point.name + "<" + std::to_string(point.parent) + (point.line ? "L" : "-") + " ";
    EXPECT_EQ(tree, "02<-1- 07<0L 09<1L 04<1L ") << "the line to the missing point 11 leads nowhere";
}

TEST_F(WallPaintingTest, LinesLeadingBackToAnEarlierPointAreLoggedAndLeftOut) {
    // A damaged scene: lines lead back to the start, to the point they
    // leave from and to the point itself. Each point still joins once, in
    // the order of the undamaged tree, and the figure can be drawn.
    cLogCapture log;
    HcL2WallPainting* wall = MakeWall(true, {"line_09_02", "line_04_07", "line_04_04", "line_07_02"});
    ASSERT_TRUE(wall->IsUsable());
    std::string tree;
    for (const auto& point : wall->GetPoints())
        tree += point.name + "<" + std::to_string(point.parent) + " ";
    EXPECT_EQ(tree, "02<-1 07<0 09<1 04<1 ");
    EXPECT_EQ(log.CountLines("leads back to"), 4);
    Step(wall, 10, 10, false);
    TakeChalk(wall);
    for (int n : {2, 3, 4})
        Reach(wall, n);
    EXPECT_TRUE(wall->IsDone());
}

TEST_F(WallPaintingTest, ReachingEveryPointInTurnDrawsTheFigure) {
    HcL2WallPainting* wall = MakeWall();
    Step(wall, 10, 10, false);
    EXPECT_EQ(Offered(wall), "07") << "the first input offers the second point";
    Reach(wall, 2);
    EXPECT_EQ(Offered(wall), "07") << "without the chalk nothing is drawn";
    TakeChalk(wall);
    EXPECT_TRUE(wall->IsHolding());
    EXPECT_EQ(m_cursor, "empty");
    Reach(wall, 3);  // 09 is not offered yet: a click beside the points
    EXPECT_EQ(m_remarks.said, (std::vector<std::string>{"special/another_point"}));
    Reach(wall, 2);
    EXPECT_EQ(Offered(wall), "0904");
    EXPECT_EQ(SavedText(), "i\t02d07d09e04e");
    Reach(wall, 4);
    EXPECT_FALSE(wall->IsDone()) << "a branch's end: the other line is still to draw";
    EXPECT_EQ(Record().PeekVariable("wall_done"), "");
    Reach(wall, 3);
    EXPECT_TRUE(wall->IsDone());
    EXPECT_FALSE(wall->IsHolding()) << "solved, the chalk goes back";
    EXPECT_EQ(Record().PeekVariable("wall_done"), "true");
    EXPECT_EQ(SavedText(), "i\t02d07d09d04d");
}

TEST_F(WallPaintingTest, TheChalkGoesBackOffTheWallOnTheBoxOnARightClickAndOnLeaving) {
    HcL2WallPainting* wall = MakeWall();
    TakeChalk(wall);
    Click(wall, 900, 100);
    EXPECT_FALSE(wall->IsHolding());
    TakeChalk(wall);
    TakeChalk(wall);
    EXPECT_FALSE(wall->IsHolding());
    TakeChalk(wall);
    wall->OnLeave();
    EXPECT_FALSE(wall->IsHolding());
}

TEST_F(WallPaintingTest, TheDrawingSurvivesASaveAndLoad) {
    HcL2WallPainting* wall = MakeWall();
    Step(wall, 10, 10, false);
    TakeChalk(wall);
    Reach(wall, 2);
    Reach(wall, 4);
    delete wall;
    for (const char* name : {"back", "c_chalk", "chalk", "chalk_bottom", "figure"})
        Remove(name);

    wall = MakeWall();
    EXPECT_EQ(Offered(wall), "09");
    EXPECT_FALSE(wall->IsDone());
    TakeChalk(wall);
    Reach(wall, 3);
    EXPECT_TRUE(wall->IsDone());
    delete wall;
    for (const char* name : {"back", "c_chalk", "chalk", "chalk_bottom", "figure"})
        Remove(name);
    Record().m_variables.erase("wall_done");

    wall = MakeWall();
    EXPECT_TRUE(wall->IsDone());
    EXPECT_EQ(Record().PeekVariable("wall_done"), "") << "loading does not set it again";
}

TEST_F(WallPaintingTest, ATreeOfOnePointIsRefusedWithALogLine) {
    cLogCapture log;
    HcL2WallPainting* wall = MakeWall(false);
    EXPECT_FALSE(wall->IsUsable());
    EXPECT_EQ(log.ErrorCount(), 1);
    Step(wall, 10, 10, false);
    TakeChalk(wall);
    EXPECT_FALSE(wall->IsHolding()) << "the wall takes no clicks";
    EXPECT_EQ(Offered(wall), "");
}

}  // namespace
