/*
 * Plays a whole domino board without a pointer or real model: a generated scene supplies eight
 * tiles and eight boxes, and the tests then call the form's own moves. A tile must be taken before
 * it is turned, and turned before it is placed, because the rows accept only certain orientations.
 * Placing and matching are separate: a tile may lie in a box where its glyphs do not fit, and only
 * matching tiles show white and count towards the win.
 */
#include "game/minigames/DominoMinigame.h"

#include "engine/resources/ResourceManager.h"
#include "engine/scene/ObjectManager.h"
#include "game/state/GameStatistics.h"
#include "tests/game/minigames/MinigameFormTest.h"
#include "tests/game/logic/OpenDiary.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kDominoName = "vx_l1_5_minigame";

// Eight tiles (top, bottom glyph) in a tray and four rows of two boxes, the
// rows' end glyphs 1..3, 3..5, 5..4 and 4..5. One solution: the tile, its
// orientation, row and column.
constexpr int kDominoTiles[8][2] = {{1, 2}, {3, 2}, {3, 4}, {5, 4}, {5, 1}, {4, 1}, {4, 2}, {5, 2}};
// The glyph a row begins with and the one it must finish on; tiles in between have to chain from
// the first to the second.
constexpr int kDominoEnds[4][2] = {{1, 3}, {3, 5}, {5, 4}, {4, 5}};
// Row 0 reads 1,2 then 2,3: tile 0 lies as built, and tile 1 (3, 2) needs orientation 2 to show
// its 2 first. Rows 0 and 2 use orientations 0 and 2, rows 1 and 3 use 1 and 3, where 3 is the
// reversed one: tile 3 (5, 4) then reads 4,5.
constexpr int kDominoSolution[8][4] = {{0, 0, 0, 0}, {1, 2, 0, 1}, {2, 1, 1, 0}, {3, 3, 1, 1},
                                       {4, 0, 2, 0}, {5, 2, 2, 1}, {6, 1, 3, 0}, {7, 3, 3, 1}};

// Only the outer side of a box carries a row's end glyph: column 0 has it as top glyph, column 1
// as bottom glyph, and the inner sides hold 0. Tiles stand at x 300, from y 200 down to -150 in
// steps of 50, clear of the boxes at x -300 and -170.
std::string DominoModel() {
    std::string model = "<scene>";
    for (int i = 0; i < 8; ++i)
        model += "<object name=\"domino_" + std::to_string(i) + "\" top_glyph=\"" +
                 std::to_string(kDominoTiles[i][0]) + "\" bottom_glyph=\"" +
                 std::to_string(kDominoTiles[i][1]) + "\" local=\"1 0 0  0 1 0  0 0 1  300 " +
                 std::to_string(200 - 50 * i) + " 20\"/>";
    model += "<object name=\"rows\">";
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c)
            model += "<object name=\"box_" + std::to_string(r) + "_" + std::to_string(c) + "\" top_glyph=\"" +
                     std::to_string(c == 0 ? kDominoEnds[r][0] : 0) + "\" bottom_glyph=\"" +
                     std::to_string(c == 1 ? kDominoEnds[r][1] : 0) + "\" local=\"1 0 0  0 1 0  0 0 1  " +
                     std::to_string(-300 + 130 * c) + " " + std::to_string(150 - 100 * r) + " 30\"/>";
    return model + "</object></scene>";
}

class DominoMinigameTest : public cMinigameFormTest<cDominoMinigame> {
protected:
    void SetUp() override {
        VaultLocationTest::SetUp();
        MakeForm(kDominoName, DominoModel());
    }
    // The tile taken and turned forward to the orientation.
    void TakeTurned(int tile, int orientation) {
        form->TakeTile(tile);
        // Ends only if the tile is really in hand and the orientation is one that turning reaches,
        // so pass 0 to 3.
        while (form->GetOrientation(tile) != orientation)
            form->TurnHeld(true);
    }
    // Relative to the tile's parent, so values can be compared even after the form itself is
    // moved.
    const cMatrix& Local(int tile) const { return form->GetTile(tile)->GetTransform().GetLocalMatrix(); }
};

TEST_F(DominoMinigameTest, UnderTheDiaryAHeldTileGoesBackToTheTray) {
    TakeTurned(2, 1);
    ASSERT_EQ(form->GetHeld(), 2);
    // The diary counts as open for as long as this object lives, so it has to be in place before
    // the input pass.
    const cOpenDiary diary;
    form->HandleInput();
    EXPECT_EQ(form->GetHeld(), cDominoMinigame::kNone);
    EXPECT_EQ(form->GetOrientation(2), 0);
    EXPECT_EQ(Local(2).GetTranslation(), form->GetTrayPose(2).GetTranslation());
}

TEST_F(DominoMinigameTest, BindsTheTilesAndTheRowsOfBoxes) {
    ASSERT_EQ(form->GetTileCount(), 8);
    for (int r = 0; r < cDominoMinigame::kRows; ++r)
        EXPECT_EQ(form->GetColumnCount(r), 2) << r;
    EXPECT_FALSE(form->IsWhite(0));
}

TEST_F(DominoMinigameTest, TilesFitByTheRowsEndsAndTheirNeighboursInEitherOrientation) {
    // Each row: the tile, its orientation, the box; whether it fits there
    // with the box beside it empty.
    const struct {
        int tile, orientation, row, column;
        bool fits;
    } kCases[] = {
        {0, 0, 0, 0, true},   // 1 meets the row's start 1
        {0, 2, 0, 0, false},  // turned round: 2 at the start
        {1, 2, 0, 1, true},   // 3 meets the row's end 3
        {1, 0, 0, 1, false}, {2, 1, 1, 0, true}, {2, 3, 1, 0, false},
    };
    // Each tile goes back to the tray before the next case; left in its box, it would become a
    // neighbour and change what fits.
    for (const auto& c : kCases) {
        TakeTurned(c.tile, c.orientation);
        ASSERT_TRUE(form->PlaceTile(c.row, c.column));
        EXPECT_EQ(form->TileFits(c.tile, c.row, c.column), c.fits) << c.tile << " " << c.orientation;
        EXPECT_EQ(form->IsWhite(c.tile), c.fits) << c.tile << " " << c.orientation;
        form->ReturnTile(c.tile);
    }
    // A neighbour's glyph counts: tile 1 turned round (2, 3) beside tile 0
    // (1, 2) fits, unturned (3, 2) it does not.
    TakeTurned(0, 0);
    ASSERT_TRUE(form->PlaceTile(0, 0));
    TakeTurned(1, 0);
    ASSERT_TRUE(form->PlaceTile(0, 1));
    // Unturned, tile 1 shows 3 against tile 0's 2, and 2 against the row's end 3. Tile 0 fitted
    // while alone, so a fit has to be worked out again when the box beside it changes.
    EXPECT_FALSE(form->TileFits(1, 0, 1));
    EXPECT_FALSE(form->TileFits(0, 0, 0)) << "its right side now meets a 3";
}

TEST_F(DominoMinigameTest, RowsTakeOnlyTheirOrientationsAndAFullBoxSwapsItsTileIntoTheHand) {
    TakeTurned(2, 1);
    EXPECT_FALSE(form->PlaceTile(0, 0)) << "a standing tile in a flat row";
    EXPECT_EQ(form->GetHeld(), 2);
    ASSERT_TRUE(form->PlaceTile(1, 0));
    EXPECT_EQ(form->GetHeld(), cDominoMinigame::kNone);
    // Orientation 3 turns tile 6 (4, 2) so that 2 meets the row's start 3. It does not match, yet
    // it is still accepted, since placing checks the orientation and not the glyphs.
    TakeTurned(6, 3);
    ASSERT_TRUE(form->PlaceTile(1, 0));
    EXPECT_EQ(form->GetTileIn(1, 0), 6);
    EXPECT_EQ(form->GetHeld(), 2) << "the boxed tile comes to hand";
    EXPECT_FALSE(form->IsPlaced(2));
}

TEST_F(DominoMinigameTest, EveryBoxHoldingAMatchingTileWinsFromTheStartingLayout) {
    // The counter may already hold wins, so only the difference is checked.
    const int32_t before = GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon);
    for (const auto& move : kDominoSolution) {
        // Checked before each move, which leaves the eighth placement as the one that can win.
        EXPECT_TRUE(form->GetResult().empty());
        TakeTurned(move[0], move[1]);
        ASSERT_TRUE(form->PlaceHeldAndCheck(move[2], move[3])) << move[0];
    }
    EXPECT_TRUE(form->IsSolved());
    for (int i = 0; i < form->GetTileCount(); ++i)
        EXPECT_TRUE(form->IsWhite(i)) << i;
    EXPECT_EQ(form->GetResult(), cHardcodeForm::kWinResult);
    // One more update on the solved board must not count the win again.
    form->Update(0.05f);
    EXPECT_EQ(GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon), before + 1);
}

TEST_F(DominoMinigameTest, ASecondShowingPutsEveryTileBackOnItsTrayPlace) {
    std::vector<cMatrix> tray;
    for (int i = 0; i < form->GetTileCount(); ++i)
        tray.push_back(Local(i));
    // The form moved and scaled, as a location's camera places it.
    cMatrix placed;
    placed.SetScaleTranslation(cVector3(10.0f, -20.0f, 900.0f), cVector3(1.5f, 1.5f, 0.01f));
    form->GetTransform().SetLocalMatrix(placed);
    for (int showing = 0; showing < 2; ++showing) {
        form->Show();
        form->Update(0.05f);
        for (const auto& move : kDominoSolution) {
            TakeTurned(move[0], move[1]);
            form->Update(0.05f);
            // PlaceTile fills the board without checking for a win; a finished form would refuse
            // the second showing.
            ASSERT_TRUE(form->PlaceTile(move[2], move[3]));
        }
        form->Update(0.05f);
        for (int i = 0; i < form->GetTileCount(); ++i) {
            // Taking the tile out of its box first lets the return start from the hand, with a
            // turned tile going back to orientation 0.
            form->TakeTile(i);
            form->Update(0.05f);
            form->ReturnTile(i);
            EXPECT_EQ(Local(i), tray[static_cast<size_t>(i)]) << "showing " << showing << " tile " << i;
            EXPECT_EQ(form->GetOrientation(i), 0);
        }
    }
}

}  // namespace
