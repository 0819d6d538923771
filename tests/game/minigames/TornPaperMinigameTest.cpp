#include "game/minigames/TornPaperMinigame.h"

#include "core/Random.h"
#include "engine/scene/ObjectManager.h"
#include "game/state/GameStatistics.h"
#include "tests/game/minigames/MinigameFormTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The board alone: the nine fragments in order, seams between row and
// column neighbours, every fragment upright.
cTornPaperBoard FullBoard() {
    cTornPaperBoard board;
    for (int id = 0; id < cTornPaperBoard::kFragmentCount; ++id)
        board.AddFragment(id);
    for (int id = 0; id < cTornPaperBoard::kFragmentCount; ++id) {
        if (id % 3 < 2)
            board.JoinSeam(id, id + 1);
        if (id < 6)
            board.JoinSeam(id, id + 3);
    }
    return board;
}

TEST(TornPaperBoardTest, AFragmentIsPlacedOnlyUprightNearHomeAndAsACornerOrBesideAPlacedNeighbour) {
    // Fragment, quarter turns back before the drop, distance from home,
    // whether it is placed.
    const struct {
        int id;
        int turns;
        float off;
        bool placed;
    } kDrops[] = {
        {4, 0, 0.0f, false},   // the middle with no placed neighbour
        {0, 1, 0.0f, false},   // a corner, turned
        {0, 3, 26.0f, false},  // a corner upright again, too far
        {0, 0, 25.0f, true},   // a corner right at the snap distance
        {2, 0, 0.0f, true},    // a corner
        {4, 0, 0.0f, false},   // no seam with the corners
        {1, 0, 10.0f, true},   // beside placed 0
        {4, 0, 0.0f, true},    // beside placed 1
    };
    cTornPaperBoard board = FullBoard();
    for (const auto& d : kDrops) {
        ASSERT_TRUE(board.PickUp(d.id)) << d.id;
        EXPECT_FALSE(board.PickUp(d.id == 0 ? 1 : 0)) << "one fragment at a time";
        for (int t = 0; t < d.turns; ++t)
            EXPECT_EQ(board.TurnBack(d.id), d.id);
        EXPECT_EQ(board.Drop(d.off), d.placed) << "fragment " << d.id << " off " << d.off;
        EXPECT_EQ(board.IsPlaced(d.id), d.placed) << d.id;
        EXPECT_EQ(board.GetCarried(), cTornPaperBoard::kNone);
    }
    EXPECT_FALSE(board.AllPlaced());
    for (int id : {3, 5, 6, 7, 8}) {
        ASSERT_TRUE(board.PickUp(id));
        ASSERT_TRUE(board.Drop(0.0f)) << id;
    }
    EXPECT_TRUE(board.AllPlaced());
}

TEST(TornPaperBoardTest, TakenFragmentsRideOnTopPlacedOnesLieBelowAndATurnUnplaces) {
    cTornPaperBoard board = FullBoard();
    EXPECT_EQ(board.GetStack(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_TRUE(board.PickUp(3));
    EXPECT_EQ(board.GetStack().back(), 3);
    EXPECT_FALSE(board.Drop(0.0f)) << "3 has no placed neighbour";
    EXPECT_EQ(board.GetStack().back(), 3) << "a fragment not placed stays on top";
    ASSERT_TRUE(board.PickUp(6));
    ASSERT_TRUE(board.Drop(0.0f));
    EXPECT_EQ(board.GetStack(), (std::vector<int>{6, 0, 1, 2, 4, 5, 7, 8, 3}));
    // A quarter turn back of a fragment lying placed takes it out of place.
    EXPECT_EQ(board.TurnBack(6), 6);
    EXPECT_FALSE(board.IsPlaced(6));
    EXPECT_EQ(board.GetRotation(6), 3);
    board.Scatter(6, 5);
    EXPECT_EQ(board.GetRotation(6), 1) << "a turn is a quarter of four";
}

TEST(TornPaperBoardTest, AFragmentTheSheetLacksIsRefusedEverywhere) {
    cTornPaperBoard board;
    for (int id : {0, 1, 2, 3, 5, 6, 7, 8, 9, -1, 0})
        board.AddFragment(id);
    board.JoinSeam(4, 5);
    EXPECT_EQ(board.GetStack(), (std::vector<int>{0, 1, 2, 3, 5, 6, 7, 8}));
    EXPECT_FALSE(board.Has(4));
    EXPECT_FALSE(board.PickUp(4));
    EXPECT_EQ(board.TurnBack(4), cTornPaperBoard::kNone);
    EXPECT_EQ(board.GetRotation(4), 0);
    EXPECT_FALSE(board.IsPlaced(4));
    EXPECT_FALSE(board.SharesSeam(4, 9));
}

constexpr const char* kTornName = "l1_1_minigame";
constexpr uint32_t kTornSeed = 1234;

// The nine fragments on bare objects, home at (100 c, -100 r) for row r
// and column c at the depth the drawing order gives them, each with its click area, its rim and a seam on each side
// it shares; the scatter's disc around the origin with the radius given.
std::string TornModel(float radius = 300.0f, float spacing = 100.0f) {
    std::string model = "<scene>";
    model += R"(<object name="c_gamefield_center"/>)";
    model += R"(<object name="c_gamefield_radius" local="1 0 0  0 1 0  0 0 1  )" + std::to_string(radius) +
             R"( 0 0"/>)";
    model += R"(<object name="bbox"/>)";
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const std::string n = std::to_string(3 * r + c + 1);
            model += "<object name=\"fragment_" + n + "\" local=\"1 0 0  0 1 0  0 0 1  " +
                     std::to_string(spacing * static_cast<float>(c)) + " " +
                     std::to_string(-spacing * static_cast<float>(r)) + " " +
                     std::to_string(cTornPaperMinigame::kFirstDepth -
                                    cTornPaperMinigame::kDepthStep * static_cast<float>(3 * r + c)) +
                     "\">";
            model += "<object name=\"click_area\"/><object name=\"edge_" + n + "_0\"/>";
            model += "<object name=\"fragment_" + n + "_1\"/>";
            for (const auto& [dr, dc] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                const int rr = r + dr;
                const int cc = c + dc;
                if (rr >= 0 && rr < 3 && cc >= 0 && cc < 3)
                    model += "<object name=\"edge_" + n + "_" + std::to_string(3 * rr + cc + 1) + "\"/>";
            }
            model += "</object>";
        }
    return model + "</scene>";
}

float Distance(const cVector3& a, const cVector3& b) {
    const cVector3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

class TornPaperMinigameTest : public cMinigameFormTest<cTornPaperMinigame> {
protected:
    void SetUp() override {
        VaultLocationTest::SetUp();
        Make(TornModel());
    }
    void Make(const std::string& model) {
        SeedRandom(kTornSeed);
        MakeForm(kTornName, model);
    }
    cVector3 Position(int id) const {
        return form->GetFragment(id)->GetTransform().GetLocalMatrix().GetTranslation();
    }
    // Taken, turned upright, carried `off` units beside its home and dropped.
    bool PlaceNear(int id, float off = 0.0f) {
        EXPECT_TRUE(form->PickUp(id, Position(id)));
        while (form->GetRotation(id) != 0)
            form->TurnBack(id);
        const cVector3 home = form->GetHome(id);
        form->MoveCarried(cVector3(home.x + off, home.y, 0.0f));
        return form->DropCarried();
    }
    bool Visible(cGameObject* object) const { return object && object->IsVisible(); }
};

TEST_F(TornPaperMinigameTest, BindsTheNineFragmentsTheirSeamsAndScattersThemAwayFromHome) {
    ASSERT_EQ(form->GetFragmentCount(), 9);
    for (int id = 0; id < 9; ++id) {
        EXPECT_EQ(form->GetHome(id).x, 100.0f * static_cast<float>(id % 3)) << id;
        EXPECT_GT(Distance(Position(id), form->GetHome(id)), cTornPaperMinigame::kSnapDistance) << id;
        EXPECT_LE(Distance(Position(id), cVector3(0.0f, 0.0f, Position(id).z)), 300.0f) << id;
        EXPECT_FALSE(form->IsPlaced(id));
        EXPECT_FALSE(form->GetFragment(id)
                         ->GetNode()
                         .FindChild("fragment_" + std::to_string(id + 1) + "_1")
                         ->IsVisible());
    }
    // Seams only between neighbours, each side its own.
    EXPECT_EQ(form->GetSeam(0, 1)->GetName(), "edge_1_2");
    EXPECT_EQ(form->GetSeam(1, 0)->GetName(), "edge_2_1");
    EXPECT_EQ(form->GetSeam(4, 7)->GetName(), "edge_5_8");
    EXPECT_EQ(form->GetSeam(0, 4), nullptr);
    EXPECT_EQ(form->GetBorderSeam(4)->GetName(), "edge_5_0");

    // The same seed lays the same table.
    std::vector<cVector3> first;
    std::vector<int> turns;
    for (int id = 0; id < 9; ++id) {
        first.push_back(Position(id));
        turns.push_back(form->GetRotation(id));
    }
    Make(TornModel());
    for (int id = 0; id < 9; ++id) {
        EXPECT_EQ(Position(id), first[static_cast<size_t>(id)]) << id;
        EXPECT_EQ(form->GetRotation(id), turns[static_cast<size_t>(id)]) << id;
    }
}

// A model without fragment 5: every move and question about it is refused
// or answered empty, and the others play on.
TEST_F(TornPaperMinigameTest, AFragmentTheModelLacksIsLeftAlone) {
    std::string model = TornModel();
    const std::string name = "name=\"fragment_5\"";
    model.replace(model.find(name), name.size(), "name=\"stain_5\"");
    Make(model);
    ASSERT_EQ(form->GetFragmentCount(), 8);
    constexpr int kLacking = 4;
    EXPECT_EQ(form->GetFragment(kLacking), nullptr);
    EXPECT_EQ(form->GetBorderSeam(kLacking), nullptr);
    EXPECT_FALSE(form->IsPlaced(kLacking));
    EXPECT_FALSE(form->PickUp(kLacking, cVector3()));
    const std::vector<int> order = form->GetDrawingOrder();
    form->TurnBack(kLacking);
    EXPECT_EQ(form->GetRotation(kLacking), 0);
    EXPECT_EQ(form->GetDrawingOrder(), order);
    EXPECT_TRUE(PlaceNear(0)) << "a corner still snaps home";
}

TEST_F(TornPaperMinigameTest, AScatterDiscAllWithinReachOfHomeEndsAfterItsTries) {
    // Every home at the disc's middle, a disc of radius 10: no draw can
    // fall 25 units away.
    Make(TornModel(10.0f, 0.0f));
    ASSERT_EQ(form->GetFragmentCount(), 9);
    for (int id = 0; id < 9; ++id)
        EXPECT_NEAR(Distance(Position(id), form->GetHome(id)), 10.0f, 0.01f) << id;
}

TEST_F(TornPaperMinigameTest, AFragmentSnapsOnlyUprightNearHomeAndAsACornerOrBesideAPlacedNeighbour) {
    // Fragment, turns left on it, distance from home, whether it snaps.
    const struct {
        int id;
        int turns;
        float off;
        bool snaps;
    } kDrops[] = {
        {4, 0, 0.0f, false},   // the middle with no placed neighbour
        {0, 1, 0.0f, false},   // a corner, turned
        {0, 0, 26.0f, false},  // a corner too far
        {0, 0, 24.0f, true},   // a corner near enough
        {2, 0, 0.0f, true},    // a corner
        {4, 0, 0.0f, false},   // no seam with the corners
        {1, 0, 10.0f, true},   // beside placed 0
        {4, 0, 0.0f, true},    // beside placed 1
    };
    for (const auto& d : kDrops) {
        ASSERT_TRUE(form->PickUp(d.id, Position(d.id)));
        while (form->GetRotation(d.id) != d.turns)
            form->TurnBack(d.id);
        const cVector3 home = form->GetHome(d.id);
        form->MoveCarried(cVector3(home.x + d.off, home.y, 0.0f));
        EXPECT_EQ(form->DropCarried(), d.snaps) << "fragment " << d.id << " off " << d.off;
        EXPECT_EQ(form->IsPlaced(d.id), d.snaps);
        if (d.snaps) {
            EXPECT_EQ(Position(d.id).x, home.x) << "snapped home";
        }
    }
}

TEST_F(TornPaperMinigameTest, SeamsBetweenPlacedNeighboursVanishAndComeBackWhenOneIsTakenUp) {
    ASSERT_TRUE(PlaceNear(0));
    EXPECT_FALSE(Visible(form->GetBorderSeam(0)));
    EXPECT_TRUE(Visible(form->GetSeam(0, 1))) << "its neighbour is not placed";
    EXPECT_TRUE(Visible(form->GetFragment(0)->GetNode().FindChild("fragment_1_1"))) << "the placed overlay";
    ASSERT_TRUE(PlaceNear(1));
    EXPECT_FALSE(Visible(form->GetSeam(0, 1)));
    EXPECT_FALSE(Visible(form->GetSeam(1, 0)));
    EXPECT_TRUE(Visible(form->GetSeam(1, 2)));
    ASSERT_TRUE(form->PickUp(1, Position(1)));
    EXPECT_FALSE(form->IsPlaced(1));
    EXPECT_TRUE(Visible(form->GetSeam(0, 1)));
    EXPECT_TRUE(Visible(form->GetSeam(1, 0)));
    EXPECT_TRUE(Visible(form->GetBorderSeam(1)));
    // A right click on a placed fragment turns it out of its place.
    ASSERT_TRUE(form->DropCarried());
    form->TurnBack(1);
    EXPECT_FALSE(form->IsPlaced(1));
    EXPECT_EQ(form->GetRotation(1), 3);
    EXPECT_TRUE(Visible(form->GetSeam(0, 1)));
}

TEST_F(TornPaperMinigameTest, PlacedFragmentsGoToTheBottomTakenOnesToTheTopAndTheLastCornerLiesDeepest) {
    form->BringToTop(3);
    EXPECT_EQ(form->GetDrawingOrder().back(), 3);
    EXPECT_EQ(Position(3).z, cTornPaperMinigame::kFirstDepth - 8.0f * cTornPaperMinigame::kDepthStep);
    ASSERT_TRUE(PlaceNear(8));
    ASSERT_TRUE(PlaceNear(6));
    EXPECT_EQ(form->GetDrawingOrder().front(), 6);
    EXPECT_EQ(Position(6).z, cTornPaperMinigame::kFirstDepth);
    EXPECT_EQ(Position(8).z, cTornPaperMinigame::kLastPlacedDepth);
}

TEST_F(TornPaperMinigameTest, ACarriedFragmentStaysWithinTheBoardsBounds) {
    form->GetNode().FindChild("bbox")->GetTransform().SetLocalBounds(cBox({-200, -150, -1}, {200, 150, 1}));
    UpdateWorldAll(form);
    ASSERT_TRUE(form->PickUp(0, Position(0) + cVector3(5.0f, 0.0f, 0.0f)));
    form->MoveCarried(cVector3(900.0f, -900.0f, 0.0f));
    EXPECT_EQ(Position(0).x, 200.0f);
    EXPECT_EQ(Position(0).y, -150.0f);
    form->MoveCarried(cVector3(15.0f, 20.0f, 0.0f));
    EXPECT_EQ(Position(0).x, 10.0f) << "the grab offset kept";
}

TEST_F(TornPaperMinigameTest, AllNinePlacedFromTheStartingLayoutWinAndTheFormClosesAfterTheEndScene) {
    const int32_t before = GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon);
    for (int id : {0, 1, 2, 3, 4, 5, 6, 7}) {
        ASSERT_TRUE(PlaceNear(id)) << id;
        EXPECT_FALSE(form->IsWon());
    }
    EXPECT_FALSE(form->CanFinish());
    ASSERT_TRUE(PlaceNear(8));
    EXPECT_EQ(form->GetResult(), cHardcodeForm::kWinResult);
    EXPECT_EQ(GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon), before + 1);
    EXPECT_FALSE(form->PickUp(0, {})) << "the sheet is whole";
    for (int i = 0; i < 5 && !form->CanFinish(); ++i)
        form->Update(0.05f);
    EXPECT_EQ(form->GetEndStep(), 3) << "the end runs through without a scene to wait for";
    EXPECT_TRUE(form->CanFinish());
}

}  // namespace
