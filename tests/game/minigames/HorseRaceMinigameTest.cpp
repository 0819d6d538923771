/*
 * Checks the horse race puzzle at two levels: the bare board, driven by direct calls, and the
 * form, built from a small scene text made here. On the board a piece is taken, then laid on a
 * cell, swapped, put back or left on the table, and a race adds up the row of each horse. The form
 * tests make the same moves by take and drop calls and read positions, highlights and phases.
 * Updates carry the form from phase to phase, so a test pulls the lever and then updates until the
 * phase it waits for.
 */
#include "game/minigames/HorseRaceMinigame.h"

#include "game/state/GameStatistics.h"
#include "tests/game/minigames/MinigameFormTest.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

// The board alone: three horses, nine cells. Fixed pieces: arrow 0, bar 1.
cHorseRaceBoard FixedBoard() {
    cHorseRaceBoard board(3, 9);
    board.AddPiece("arrow", false);
    board.AddPiece("bar", false);
    return board;
}

// A new movable piece of the kind laid on the cell.
void Lay(cHorseRaceBoard& board, const char* kind, int cell) {
    // LayOnCell acts on the dragged piece, so Take has to come first. A failed ASSERT leaves just
    // this helper, so the caller needs ASSERT_NO_FATAL_FAILURE to stop as well.
    const int piece = board.AddPiece(kind, true);
    ASSERT_TRUE(board.Take(piece)) << kind;
    ASSERT_TRUE(board.LayOnCell(cell)) << kind << " on " << cell;
}

TEST(HorseRaceBoardTest, FixedPiecesHoldTheirCellsAndOnlyMovablePiecesAreTaken) {
    cHorseRaceBoard board = FixedBoard();
    EXPECT_EQ(board.PlaceFixed("arrow", 3), 0);
    EXPECT_EQ(board.PlaceFixed("bar", 1), 1);
    EXPECT_EQ(board.PlaceFixed("grass", 8), cHorseRaceBoard::kNone) << "no fixed grass";
    EXPECT_EQ(board.PlaceFixed("bar", 9), cHorseRaceBoard::kNone) << "beyond the cells";
    EXPECT_EQ(board.GetOccupant(3), 0);
    EXPECT_EQ(board.GetOccupant(1), 1);
    EXPECT_FALSE(board.Take(0));
    EXPECT_FALSE(board.Take(1));
    EXPECT_FALSE(board.Take(7)) << "no such piece";
    EXPECT_EQ(board.GetDragged(), cHorseRaceBoard::kNone);
    const struct {
        const char* kind;
        float value;
    } kValues[] = {{"arrow", 2.0f}, {"bar", 8.0f}, {"grass", 6.0f}, {"stone", 0.0f}, {"", 0.0f}};
    for (const auto& c : kValues)
        EXPECT_EQ(cHorseRaceBoard::PieceValue(c.kind), c.value) << c.kind;
}

TEST(HorseRaceBoardTest, ADraggedPieceIsPutBackLaidOnAFreeCellSwappedOrLeftOnTheTable) {
    cHorseRaceBoard board = FixedBoard();
    ASSERT_EQ(board.PlaceFixed("bar", 1), 1);
    const int a = board.AddPiece("arrow", true);
    const int b = board.AddPiece("grass", true);
    ASSERT_TRUE(board.Take(a));
    EXPECT_EQ(board.GetDragOrigin(), cHorseRaceBoard::kNone);
    EXPECT_FALSE(board.Take(b)) << "one piece at a time";
    // A refused lay keeps the drag going: the same piece goes onto cell 0 next without another
    // Take.
    EXPECT_FALSE(board.LayOnCell(1)) << "held by the bar";
    ASSERT_TRUE(board.LayOnCell(0));
    EXPECT_EQ(board.CellOf(a), 0);

    // Taken off its cell, put back: the cell holds it again.
    ASSERT_TRUE(board.Take(a));
    EXPECT_EQ(board.GetDragOrigin(), 0);
    EXPECT_EQ(board.GetOccupant(0), cHorseRaceBoard::kNone);
    board.PutBack();
    EXPECT_EQ(board.GetOccupant(0), a);

    // b from the table onto a: b holds cell 0, a is dragged, and a cancel
    // sends a to where b came from (no cell).
    ASSERT_TRUE(board.Take(b));
    EXPECT_FALSE(board.Swap(1)) << "a fixed piece does not swap";
    EXPECT_FALSE(board.Swap(b)) << "nor the dragged one with itself";
    ASSERT_TRUE(board.Swap(a));
    // The swap handed b's drag origin to a. b came from the table, so that origin is kNone and
    // PutBack leaves a without a cell, although it held cell 0 a moment ago.
    EXPECT_EQ(board.GetOccupant(0), b);
    EXPECT_EQ(board.GetDragged(), a);
    board.PutBack();
    EXPECT_EQ(board.CellOf(a), cHorseRaceBoard::kNone);
    EXPECT_EQ(board.GetDragged(), cHorseRaceBoard::kNone);

    // b is lifted from cell 0 here; LeaveOnTable ignores that origin, where PutBack would have
    // returned b to it.
    ASSERT_TRUE(board.Take(b));
    board.LeaveOnTable();
    EXPECT_EQ(board.CellOf(b), cHorseRaceBoard::kNone);
    EXPECT_EQ(board.GetDragged(), cHorseRaceBoard::kNone);
}

// Cells belong to rows in threes: horse h adds cells 3h to 3h + 2. GetTotals gives the distinct
// totals in ascending order, and a horse's place is the index of its total there, so the highest
// total has the highest place number. For 12, 10 and 10 the totals are {10, 12} and the places 1,
// 0, 0. A dead heat means a single distinct total.
TEST(HorseRaceBoardTest, EachHorseAddsItsRowAndOnlyADeadHeatWins) {
    struct sLaid {
        const char* kind;
        int cell;
    };
    struct sCase {
        std::vector<sLaid> laid;
        std::vector<float> totals;
        std::vector<int> places;
        bool deadHeat;
    };
    const sCase kCases[] = {
        // Empty cells count 2.5 each.
        {{}, {7.5f}, {0, 0, 0}, true},
        // 12, 10, 10.
        {{{"arrow", 0},
          {"bar", 1},
          {"arrow", 2},
          {"arrow", 3},
          {"arrow", 4},
          {"grass", 5},
          {"arrow", 6},
          {"arrow", 7},
          {"grass", 8}},
         {10.0f, 12.0f},
         {1, 0, 0},
         false},
        // 16 in each row.
        {{{"arrow", 0},
          {"bar", 1},
          {"grass", 2},
          {"arrow", 3},
          {"grass", 4},
          {"bar", 5},
          {"arrow", 6},
          {"bar", 7},
          {"grass", 8}},
         {16.0f},
         {0, 0, 0},
         true},
        // 8 + 2.5 + 2.5 = 13 against 7.5 twice.
        {{{"bar", 0}}, {7.5f, 13.0f}, {1, 0, 0}, false},
    };
    for (size_t k = 0; k < std::size(kCases); ++k) {
        const sCase& c = kCases[k];
        cHorseRaceBoard board(3, 9);
        for (const sLaid& laid : c.laid)
            ASSERT_NO_FATAL_FAILURE(Lay(board, laid.kind, laid.cell)) << k;
        board.StartRace();
        EXPECT_FALSE(board.IsRaceOver()) << k;
        // The horses advance in turn, one step each per round, and the race is over once all three
        // have made kSteps steps. Step returns false when a horse has none left.
        for (int step = 0; step < cHorseRaceBoard::kSteps; ++step)
            for (int horse = 0; horse < 3; ++horse)
                EXPECT_TRUE(board.Step(horse)) << k;
        EXPECT_FALSE(board.Step(0)) << "a horse through its row runs no further";
        EXPECT_TRUE(board.IsRaceOver()) << k;
        EXPECT_EQ(board.GetTotals(), c.totals) << k;
        for (int horse = 0; horse < 3; ++horse)
            EXPECT_EQ(board.GetPlace(horse), c.places[static_cast<size_t>(horse)]) << k << " " << horse;
        EXPECT_EQ(board.IsDeadHeat(), c.deadHeat) << k;
        board.ResetHorses();
        EXPECT_EQ(board.GetSteps(0), 0) << k;
        EXPECT_EQ(board.GetTotal(0), 0.0f) << k;
    }
}

constexpr const char* kHorseRaceName = "l4_5_horse_race";

// The local attribute holds an identity matrix followed by the translation, so an object is moved
// but neither turned nor scaled. Objects passed as inside become its children.
std::string HorseObject(const std::string& name, float x, float y, const std::string& inside = "") {
    return "<object name=\"" + name + "\" local=\"1 0 0  0 1 0  0 0 1  " + std::to_string(x) + " " +
           std::to_string(y) + " 0\">" + inside + "</object>";
}

// Three rows 100 apart: four track positions and three cells each (cells
// between the positions), their highlights; a row light with three place
// numbers per row; six arrows, three bars and three grass pieces in the
// free area; the table, the area and the lever.
std::string HorseRaceModel() {
    std::string model = "<scene>";
    for (int r = 0; r < 3; ++r) {
        model += HorseObject("horse_" + std::to_string(r), 0, 100.0f * r);
        const std::string numbers = HorseObject("number_" + std::to_string(r) + "_1", 0, 0) +
                                    HorseObject("number_" + std::to_string(r) + "_2", 0, 0) +
                                    HorseObject("number_" + std::to_string(r) + "_3", 0, 0);
        model += HorseObject("light_" + std::to_string(r), 500, 100.0f * r, numbers);
        for (int c = 0; c < 4; ++c) {
            // Row digit, then column digit: 12 is row 1, column 2, which the form counts as cell 1
            // * 3 + 2 = 5. The underscore matters below: cell_12 is a track position, cell12 the
            // place for a piece.
            const std::string at = std::to_string(r) + std::to_string(c);
            model += HorseObject("cell_" + at, 100.0f * c, 100.0f * r);
            if (c < 3) {
                model += HorseObject("cell" + at, 100.0f * c + 50, 100.0f * r);
                model += HorseObject("light_" + at, 100.0f * c + 50, 100.0f * r);
            }
        }
    }
    const struct {
        const char* kind;
        int count;
    } kKinds[] = {{"arrow", 6}, {"bar", 3}, {"grass", 3}};
    // x carries on from one kind to the next, so the twelve pieces lie 40 apart, from 0 to 440,
    // and each has its own x to be recognised by after a cancel.
    float x = 0.0f;
    for (const auto& kind : kKinds) {
        for (int n = 1; n <= kind.count; ++n, x += 40.0f) {
            const std::string number = std::to_string(n);
            model += HorseObject(std::string(kind.kind) + "_" + number, x, -300) +
                     HorseObject(std::string(kind.kind) + "click_" + number, x, -300) +
                     HorseObject(std::string(kind.kind) + "_shadow_" + number, x, -300);
        }
    }
    return model + HorseObject("table", 0, -500) + HorseObject("area", 0, -300) +
           HorseObject("handle_1", 600, 0) + HorseObject("handle_2", 600, 0) + "</scene>";
}

// Pieces: arrows 0 to 5, bars 6 to 8, grass 9 to 11; the first of each
// kind (0, 6, 9) is fixed, found by its kind whatever the counts: arrow 0
// on cell 3 (row 1), bar 6 on cell 1 (row 0), grass 9 on cell 8 (row 2).
class HorseRaceMinigameTest : public cMinigameFormTest<cHorseRaceMinigame> {
protected:
    // The form is brought to idle before a test body starts, so that pieces can be taken. A fatal
    // failure here makes GoogleTest skip the body.
    void SetUp() override {
        VaultLocationTest::SetUp();
        MakeForm(kHorseRaceName, HorseRaceModel());
        RunUntilIdle();
    }
    void Move(int piece, int cell) {
        ASSERT_TRUE(form->TakePiece(piece)) << piece;
        form->DropOnCell(cell);
        ASSERT_EQ(form->CellOf(piece), cell) << piece;
    }
    cVector3 PieceAt(int piece) const {
        return form->GetPiece(piece)->GetTransform().GetLocalMatrix().GetTranslation();
    }
    // Updates (the fades, the lever, the race) until the state is reached.
    bool RunUntil(eHorseRacePhase state) {
        // 400 updates of 0.05 give the form 20 seconds of its own time. The phase is tested before
        // an update, so nothing advances if it is already reached; a phase entered and left within
        // one update would be missed.
        for (int i = 0; i < 400; ++i) {
            if (form->GetPlayState() == state)
                return true;
            form->Update(0.05f);
        }
        return form->GetPlayState() == state;
    }
    void RunUntilIdle() { ASSERT_TRUE(RunUntil(eHorseRacePhase::Idle)); }
};

TEST_F(HorseRaceMinigameTest, TheFirstPieceOfEachKindLiesFixedAndCannotBeTaken) {
    ASSERT_EQ(form->GetBoard().GetHorseCount(), 3);
    ASSERT_EQ(form->GetBoard().GetPieceCount(), 12);
    ASSERT_EQ(form->GetBoard().GetCellCount(), 9);
    EXPECT_EQ(form->GetOccupant(3), 0);
    EXPECT_EQ(form->GetOccupant(1), 6);
    EXPECT_EQ(form->GetOccupant(8), 9);
    EXPECT_EQ(form->CellOf(2), cHorseRaceMinigame::kNone) << "a movable arrow was laid as fixed";
    // Cell 3 is row 1, column 0, centred at x 50, y 100. The model put this arrow at 0, -300, so
    // the values show that the piece itself was moved, not just its cell recorded.
    EXPECT_EQ(PieceAt(0).x, 50.0f);
    EXPECT_EQ(PieceAt(0).y, 100.0f);
    EXPECT_EQ(PieceAt(0).z, -5.0f);
    for (int piece : {0, 6, 9})
        EXPECT_FALSE(form->TakePiece(piece)) << piece;
    EXPECT_EQ(form->GetPlayState(), eHorseRacePhase::Idle);
}

TEST_F(HorseRaceMinigameTest, APieceTakenFromTheAreaHighlightsTheEmptyCellsAndLandsOnOne) {
    ASSERT_TRUE(form->TakePiece(1));
    EXPECT_EQ(form->GetPlayState(), eHorseRacePhase::Dragging);
    EXPECT_TRUE(form->IsHighlighted(0));
    EXPECT_FALSE(form->IsHighlighted(1)) << "held by a fixed piece";
    EXPECT_FALSE(form->TakePiece(3)) << "one piece at a time";
    form->DropOnCell(4);
    EXPECT_EQ(form->GetOccupant(4), 1);
    EXPECT_EQ(PieceAt(1).x, 150.0f);
    EXPECT_EQ(PieceAt(1).z, -5.0f) << "row 1";
    EXPECT_FALSE(form->IsHighlighted(0));
    EXPECT_EQ(form->GetDragged(), cHorseRaceMinigame::kNone);

    // Taken again, put back: its cell holds it again.
    ASSERT_TRUE(form->TakePiece(1));
    EXPECT_EQ(form->GetOccupant(4), cHorseRaceMinigame::kNone);
    form->PutBack();
    EXPECT_EQ(form->GetOccupant(4), 1);
    EXPECT_EQ(PieceAt(1).x, 150.0f);
}

TEST_F(HorseRaceMinigameTest, ADropOnAFixedPieceOrItsCellSendsThePieceBack) {
    // Piece 1 gets a cell first, so that being sent back has a visible target: cell 4 at x 150.
    // Both rounds end there, so the second starts from the same layout.
    Move(1, 4);
    for (const bool ontoPiece : {false, true}) {
        ASSERT_TRUE(form->TakePiece(1));
        if (ontoPiece)
            form->DropOnPiece(0);
        else
            form->DropOnCell(3);
        // A drop on a fixed piece ends the drag, unlike a drop on a movable one, which leaves the
        // displaced piece dragged.
        EXPECT_EQ(form->GetPlayState(), eHorseRacePhase::Idle) << ontoPiece;
        EXPECT_EQ(form->GetOccupant(3), 0) << ontoPiece;
        EXPECT_EQ(form->GetOccupant(4), 1) << ontoPiece;
        EXPECT_EQ(PieceAt(1).x, 150.0f) << ontoPiece;
        EXPECT_EQ(PieceAt(0).x, 50.0f) << ontoPiece;
    }
}

TEST_F(HorseRaceMinigameTest, ADropOnAMovablePieceSwapsAndTheCellFollowsTheSwap) {
    Move(1, 0);
    for (const bool ontoPiece : {false, true}) {
        // Piece 3 from the free area onto piece 1 (or its cell): 3 holds
        // cell 0, 1 is dragged; a cancel sends 1 to where 3 came from.
        const cVector3 home = PieceAt(3);
        // home is read anew in each round, because the reset below leaves piece 3 where it was
        // dropped, which need not be its starting x of 120.
        ASSERT_TRUE(form->TakePiece(3));
        if (ontoPiece)
            form->DropOnPiece(1);
        else
            form->DropOnCell(0);
        EXPECT_EQ(form->GetOccupant(0), 3) << ontoPiece;
        EXPECT_EQ(form->CellOf(1), cHorseRaceMinigame::kNone) << ontoPiece;
        EXPECT_EQ(form->GetDragged(), 1) << ontoPiece;
        EXPECT_EQ(form->GetPlayState(), eHorseRacePhase::Dragging) << ontoPiece;
        EXPECT_EQ(PieceAt(3).x, 50.0f) << ontoPiece;
        form->PutBack();
        EXPECT_EQ(PieceAt(1).x, home.x) << ontoPiece;
        EXPECT_EQ(form->CellOf(1), cHorseRaceMinigame::kNone) << ontoPiece;
        // Back to the start of the case: 1 on cell 0, 3 in the area.
        ASSERT_TRUE(form->TakePiece(3));
        // Piece 3 must give up cell 0 before piece 1 is moved there; otherwise that drop would be
        // another swap and leave a drag running.
        form->DropOnArea();
        Move(1, 0);
    }
}

TEST_F(HorseRaceMinigameTest, APieceDroppedOnTheAreaStaysThereWithNoCell) {
    Move(1, 0);
    ASSERT_TRUE(form->TakePiece(1));
    form->Follow(cVector3(300.0f, -250.0f, 0.0f));
    EXPECT_EQ(PieceAt(1).z, cHorseRaceMinigame::kDraggedDepth);
    form->DropOnArea();
    EXPECT_EQ(form->GetOccupant(0), cHorseRaceMinigame::kNone);
    EXPECT_EQ(PieceAt(1).z, cHorseRaceMinigame::kAreaDepth);
    const cVector3 there = PieceAt(1);
    // A piece without a cell still has somewhere to go back to: the spot in the area where it lay
    // when taken.
    ASSERT_TRUE(form->TakePiece(1));
    form->PutBack();
    EXPECT_EQ(form->CellOf(1), cHorseRaceMinigame::kNone);
    EXPECT_EQ(PieceAt(1).x, there.x);
}

TEST_F(HorseRaceMinigameTest, TenTenAndTwelveShowThePlacesAndTheRaceStartsOver) {
    // Row 0: arrow 1, bar 6, arrow 2 = 12; row 1: arrow 0, arrow 3,
    // grass 10 = 10; row 2: arrow 4, arrow 5, grass 9 = 10.
    for (const auto& [piece, cell] : {std::pair{1, 0}, {2, 2}, {3, 4}, {10, 5}, {4, 6}, {5, 7}})
        ASSERT_NO_FATAL_FAILURE(Move(piece, cell));
    // The six moved pieces fill the cells that the fixed ones on 1, 3 and 8 leave open. The sums
    // are 2 + 8 + 2 = 12 and twice 2 + 2 + 6 = 10, so the race ends in Resetting, not Won.
    ASSERT_TRUE(form->PullLever());
    EXPECT_FALSE(form->TakePiece(1)) << "no input while the lever moves";
    ASSERT_TRUE(RunUntil(eHorseRacePhase::Resetting));
    EXPECT_EQ(form->GetBoard().GetTotal(0), 12.0f);
    EXPECT_EQ(form->GetBoard().GetTotal(1), 10.0f);
    EXPECT_EQ(form->GetBoard().GetTotal(2), 10.0f);
    EXPECT_EQ(form->GetBoard().GetTotals(), (std::vector<float>{10.0f, 12.0f}));
    // The shown place is the index in the ascending totals {10, 12}: the row with 12 shows 1 and
    // both rows with 10 share 0. It is read now because the return to idle clears it.
    EXPECT_EQ(form->GetShownPlace(0), 1);
    EXPECT_EQ(form->GetShownPlace(1), 0);
    EXPECT_EQ(form->GetShownPlace(2), 0);
    EXPECT_FALSE(form->TakePiece(1)) << "no input while the horses fade out";

    ASSERT_NO_FATAL_FAILURE(RunUntilIdle());
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(form->GetShownPlace(r), cHorseRaceMinigame::kNone) << r;
        EXPECT_EQ(form->GetBoard().GetSteps(r), 0) << r;
        EXPECT_EQ(form->GetBoard().GetTotal(r), 0.0f) << r;
    }
    EXPECT_EQ(form->GetOccupant(0), 1) << "the pieces stay";
    EXPECT_TRUE(form->GetResult().empty());
}

TEST_F(HorseRaceMinigameTest, ADeadHeatWinsTheGame) {
    // Sixteen in each row: row 0 arrow 1, bar 6, grass 10; row 1 arrow 0,
    // grass 11, bar 7; row 2 arrow 2, bar 8, grass 9.
    for (const auto& [piece, cell] : {std::pair{1, 0}, {10, 2}, {11, 4}, {7, 5}, {2, 6}, {8, 7}})
        ASSERT_NO_FATAL_FAILURE(Move(piece, cell));
    // Comparing with the count before the race makes earlier wins irrelevant, and a win counted
    // twice would fail.
    const int32_t wonBefore = GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon);
    ASSERT_TRUE(form->PullLever());
    // Each row holds one piece of each kind, 2 + 8 + 6 = 16 in some order, so there is one
    // distinct total.
    ASSERT_TRUE(RunUntil(eHorseRacePhase::Won));
    EXPECT_EQ(form->GetBoard().GetTotals(), (std::vector<float>{16.0f}));
    EXPECT_EQ(form->GetResult(), cHardcodeForm::kWinResult);
    EXPECT_EQ(GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon), wonBefore + 1);
}

}  // namespace
