// The chessboard on the bench: chessmen carried to free squares, kept off
// taken ones, put back beside the board by a click outside it, a right
// click or an item taken up; the four on their goals setting
// "chessboard_done"; the skip button's close placing them all; and the
// state text through a save, a rebuilt board and a load.

#include "game/puzzles/ChessBoard.h"

#include "tests/game/puzzles/PuzzleBench.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Square (file f, rank r) covers x from 100 + 20 f and y from 20 r, 20 wide.
constexpr float kChessSquare = 20.0f;
constexpr const char* kChessGoals[] = {"e4", "d5", "a1", "h8"};

class ChessBoardTest : public PuzzleBenchTest {
protected:
    HcL2ChessBoard* MakeBoard() {
        auto* board = new HcL2ChessBoard("chessboard", room);
        for (int file = 0; file < 8; ++file) {
            for (int rank = 0; rank < 8; ++rank) {
                const std::string name{static_cast<char>('a' + file), static_cast<char>('1' + rank)};
                AddHitSquare(board, name, 100.0f + kChessSquare * static_cast<float>(file),
                             kChessSquare * static_cast<float>(rank), kChessSquare);
            }
        }
        AddHitSquare(board, "board_border", 100.0f, 0.0f, 8.0f * kChessSquare);
        auto* table = new cGameObject("table", room);
        table->GetTransform().SetLocalBounds(
            cBox(cVector3(0.0f, -100.0f, -5.0f), cVector3(800.0f, 500.0f, 5.0f)));
        for (int n = 1; n <= 4; ++n) {
            const std::string name = "chessman" + std::to_string(n);
            cGameObject* man = AddHitSquare(room, name, -10.0f, -10.0f, 20.0f);
            cMatrix start;
            start.m[12] = static_cast<float>(ManX(n));
            start.m[13] = 300.0f;
            man->GetTransform().SetLocalMatrix(start);
            man->GetProperties().SetByName("goal", kChessGoals[n - 1]);
            new cGameObject(name + "_i", room);
        }
        auto* skipButton = new cGameObject("skip_button", room);
        skipButton->GetProperties().SetVisible(false);
        new cGameObject("skip", skipButton);
        location->UpdateWorld(true, true);
        board->OnEnter();
        return board;
    }
    static int ManX(int n) { return 400 + 50 * n; }
    static int SquareX(const char* square) { return 110 + 20 * (square[0] - 'a'); }
    static int SquareY(const char* square) { return 10 + 20 * (square[1] - '1'); }
    // One frame: the input goes to the board, then it updates.
    void ChessFrame(HcL2ChessBoard* board, int x, int y, bool left) {
        FeedPointerFrame(x, y, left, m_held, kBenchFrameTime);
        location->UpdateWorld(true, true);
        m_cursor = "cursor";
        if (board->IsMouseOver())
            board->GetCursorName(m_cursor);
        board->HandleInput();
        board->Update(kBenchFrameTime);
    }
    void Click(HcL2ChessBoard* board, int x, int y) {
        ChessFrame(board, x, y, true);
        ChessFrame(board, x, y, false);
    }
    void Carry(HcL2ChessBoard* board, int man, const char* square) {
        Click(board, ManX(man), 300);
        Click(board, SquareX(square), SquareY(square));
    }
    void RightClick(HcL2ChessBoard* board) {
        GetInput()->OnMouseButton(eMouseButton::Right, true);
        ChessFrame(board, 10, 10, false);
        GetInput()->OnMouseButton(eMouseButton::Right, false);
        ChessFrame(board, 10, 10, false);
    }
    std::string SavedText() { return Record().PeekVariable("__hc_chessboard_controller_state"); }
    cGameObject* Object(const std::string& name) const { return room->GetNode().FindDescendant(name); }

    bool m_held = false;
};

TEST_F(ChessBoardTest, SquaresAreNamedFromA1ToH8AndLieDeeperTowardsA8) {
    EXPECT_EQ(HcL2ChessBoard::SquareIndex("a1"), 0);
    EXPECT_EQ(HcL2ChessBoard::SquareIndex("a2"), 1);
    EXPECT_EQ(HcL2ChessBoard::SquareIndex("h8"), 63);
    EXPECT_EQ(HcL2ChessBoard::SquareIndex("i1"), -1);
    EXPECT_EQ(HcL2ChessBoard::SquareIndex("a"), -1);
    HcL2ChessBoard* board = MakeBoard();
    EXPECT_FLOAT_EQ(
        board->GetSquare(HcL2ChessBoard::SquareIndex("h1"))->GetTransform().GetLocalMatrix().m[14], 58.0f);
    EXPECT_FLOAT_EQ(
        board->GetSquare(HcL2ChessBoard::SquareIndex("a8"))->GetTransform().GetLocalMatrix().m[14], 100.0f);
    ASSERT_EQ(board->GetChessmen().size(), 4u);
    EXPECT_EQ(board->GetChessmen()[0].goal, HcL2ChessBoard::SquareIndex("e4"));
}

TEST_F(ChessBoardTest, AChessmanIsCarriedToAFreeSquareAndKeptOffATakenOne) {
    HcL2ChessBoard* board = MakeBoard();
    ChessFrame(board, ManX(1), 300, false);
    EXPECT_EQ(m_cursor, "hand");
    Click(board, ManX(1), 300);
    EXPECT_EQ(board->GetCarried(), 0);
    EXPECT_EQ(m_cursor, "empty");
    EXPECT_TRUE(Object("chessman1_i")->GetProperties().IsVisible());
    EXPECT_FALSE(Object("chessman1")->GetProperties().IsVisible());
    Click(board, SquareX("e4"), SquareY("e4"));
    EXPECT_EQ(board->GetCarried(), -1);
    EXPECT_EQ(board->GetChessmen()[0].square, HcL2ChessBoard::SquareIndex("e4"));
    EXPECT_TRUE(Object("chessman1")->GetProperties().IsVisible());
    EXPECT_EQ(SavedText().substr(2), "chessman1:35,chessman2:-1,chessman3:-1,chessman4:-1,");

    // The second chessman cannot go where the first stands.
    Click(board, ManX(2), 300);
    Click(board, SquareX("e4"), SquareY("e4"));
    EXPECT_EQ(board->GetCarried(), 1);
    // Beside the board it goes back.
    Click(board, 50, 50);
    EXPECT_EQ(board->GetCarried(), -1);
    EXPECT_EQ(board->GetChessmen()[1].square, -1);
    EXPECT_FLOAT_EQ(Object("chessman2")->GetTransform().GetLocalMatrix().m[12], static_cast<float>(ManX(2)));
}

// Dragging works beside clicking: let go over a free square, the chessman
// stands there; let go over the square it was lifted from, it stays in
// hand; a press on another chessman beside the board while one is carried
// takes that one up instead, and the placed ones stay where they are.
TEST_F(ChessBoardTest, ADraggedChessmanIsSetDownWhereTheButtonIsLetGo) {
    HcL2ChessBoard* board = MakeBoard();
    const auto drag = [&](int fromX, int fromY, const char* to) {
        ChessFrame(board, fromX, fromY, true);
        ChessFrame(board, (fromX + SquareX(to)) / 2, (fromY + SquareY(to)) / 2, true);
        ChessFrame(board, SquareX(to), SquareY(to), true);
        ChessFrame(board, SquareX(to), SquareY(to), false);
    };
    drag(ManX(1), 300, "e4");
    EXPECT_EQ(board->GetCarried(), -1);
    EXPECT_EQ(board->GetChessmen()[0].square, HcL2ChessBoard::SquareIndex("e4"));

    // Pressed and let go on its own square: taken up by a click.
    const cVector3 placed = Object("chessman1")->GetTransform().GetWorldMatrix().GetTranslation();
    drag(static_cast<int>(placed.x), static_cast<int>(placed.y), "e4");
    EXPECT_EQ(board->GetCarried(), 0);
    Click(board, SquareX("c3"), SquareY("c3"));
    EXPECT_EQ(board->GetChessmen()[0].square, HcL2ChessBoard::SquareIndex("c3"));

    Click(board, ManX(2), 300);
    ASSERT_EQ(board->GetCarried(), 1);
    Click(board, ManX(3), 300);
    EXPECT_EQ(board->GetCarried(), 2);
    EXPECT_EQ(board->GetChessmen()[1].square, -1);
    EXPECT_FALSE(Object("chessman2_i")->GetProperties().IsVisible());
    EXPECT_EQ(board->GetChessmen()[0].square, HcL2ChessBoard::SquareIndex("c3"));
}

TEST_F(ChessBoardTest, ARightClickOrAnItemTakenUpPutsTheChessmanBack) {
    HcL2ChessBoard* board = MakeBoard();
    Click(board, ManX(3), 300);
    RightClick(board);
    EXPECT_EQ(board->GetCarried(), -1);
    Click(board, ManX(3), 300);
    inventory.selected = "vx_cap";
    ChessFrame(board, 10, 10, false);
    EXPECT_EQ(board->GetCarried(), -1);
    EXPECT_FALSE(Object("chessman3_i")->GetProperties().IsVisible());
}

TEST_F(ChessBoardTest, AllFourOnTheirGoalsSolveTheBoard) {
    HcL2ChessBoard* board = MakeBoard();
    // The skip button shows with the first input.
    ChessFrame(board, 10, 10, false);
    EXPECT_TRUE(Object("skip_button")->GetProperties().IsVisible());
    for (int n = 1; n <= 4; ++n) {
        EXPECT_FALSE(board->IsSolved());
        Carry(board, n, kChessGoals[n - 1]);
    }
    EXPECT_TRUE(board->IsSolved());
    EXPECT_EQ(Record().PeekVariable("chessboard_done"), "true");
    EXPECT_EQ(board->GetPhase(), eWorkingPhase::Closed);
    EXPECT_EQ(SavedText(), "c\tVchessman1:35,chessman2:28,chessman3:0,chessman4:63,");
    EXPECT_FALSE(board->IsMouseOver());
}

TEST_F(ChessBoardTest, TheSkipSetsEveryChessmanOnItsGoal) {
    HcL2ChessBoard* board = MakeBoard();
    Carry(board, 1, "a1");  // on another's goal: the skip moves it off first
    ChessFrame(board, 10, 10, false);
    ASSERT_EQ(board->GetWorkingPart(), Object("skip"));
    EXPECT_EQ(board->GetPhase(), eWorkingPhase::Ended) << "a skip without a filling is full at once";
    EXPECT_TRUE(board->OnWorkingPartClick(Object("skip")));
    EXPECT_TRUE(board->IsSolved());
    for (const auto& chessman : board->GetChessmen())
        EXPECT_EQ(chessman.square, chessman.goal);
    EXPECT_EQ(Record().PeekVariable("chessboard_done"), "true");
}

TEST_F(ChessBoardTest, SaveAndLoadKeepTheChessmen) {
    HcL2ChessBoard* board = MakeBoard();
    Carry(board, 2, "c3");
    const std::string saved = SavedText();
    delete board;
    const struct {
        std::string text;
        int second;  // the second chessman's square
        bool solved;
    } kCases[] = {
        {saved, HcL2ChessBoard::SquareIndex("c3"), false},
        {"i\tVchessman1:35,chessman2:28,chessman3:0,chessman4:63,", 28, true},
        {"i\tchessman2:99,nobody:3,chessman2,", -1, false},  // no such square: beside the board
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        for (cGameObject* child : std::vector<cGameObject*>(room->GetNode().GetChildren()))
            if (child != lamp)
                delete child;
        Record().m_variables.clear();
        Record().m_variables["__hc_chessboard_controller_state"] = c.text;
        HcL2ChessBoard* again = MakeBoard();
        EXPECT_EQ(again->GetChessmen()[1].square, c.second);
        EXPECT_EQ(again->IsSolved(), c.solved);
        EXPECT_EQ(Record().PeekVariable("chessboard_done"), c.solved ? "true" : "");
    }
}

}  // namespace
