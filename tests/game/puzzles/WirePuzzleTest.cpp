// The wire puzzle on the bench: pairs picked end by end connect or go dark,
// a picked end dropped again, the solved board raising "wire_done" once,
// and the state text through a save, a rebuilt puzzle and a load (a half
// connected board stays to be finished).

#include "game/puzzles/WirePuzzle.h"

#include "tests/game/puzzles/PuzzleBench.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kWireBottomY = 20;
constexpr int kWireTopY = 220;

class WirePuzzleTest : public PuzzleBenchTest {
protected:
    // Bottom end n at (100 n, 0), top end n at (100 n, 200), the marks
    // beside the board.
    HcL2Wire* MakeBoard(int pairs) {
        for (int n = 1; n <= pairs; ++n) {
            const float x = 100.0f * static_cast<float>(n);
            AddHitSquare(room, "bottom_" + std::to_string(n), x, 0.0f);
            AddHitSquare(room, "top_" + std::to_string(n), x, 200.0f);
            AddHitSquare(room, "connected_" + std::to_string(n), x, 600.0f);
        }
        auto* wire = new HcL2Wire("wire", room);
        wire->OnEnter();
        return wire;
    }
    void ClickAt(HcL2Wire* wire, int x, int y) {
        Frame(wire, x, y, true);
        Frame(wire, x, y, false);
    }
    void Connect(HcL2Wire* wire, int bottom, int top) {
        ClickAt(wire, ButtonX(bottom), kWireBottomY);
        ClickAt(wire, ButtonX(top), kWireTopY);
        Wait(wire, 0.1f);
    }
    std::string SavedText() { return Record().PeekVariable("__hc_l2_5_wire_state"); }
};

TEST_F(WirePuzzleTest, MatchingEndsConnectAndOthersGoDark) {
    HcL2Wire* wire = MakeBoard(3);
    ASSERT_EQ(wire->GetPairCount(), 3);
    ClickAt(wire, ButtonX(2), kWireBottomY);
    EXPECT_EQ(wire->GetPickedBottom(), 1);
    ClickAt(wire, ButtonX(3), kWireTopY);
    Wait(wire, 0.1f);
    EXPECT_FALSE(wire->IsConnected(1));
    EXPECT_FALSE(wire->IsConnected(2));
    EXPECT_EQ(wire->GetPickedBottom(), -1);
    EXPECT_EQ(wire->GetPickedTop(), -1);

    Connect(wire, 2, 2);
    EXPECT_TRUE(wire->IsConnected(1));
    EXPECT_EQ(SavedText(), "i\t010");
    // A connected pair's ends take no click and show the plain cursor.
    ClickAt(wire, ButtonX(2), kWireBottomY);
    EXPECT_EQ(wire->GetPickedBottom(), -1);
    EXPECT_EQ(m_cursor, "cursor");
    Frame(wire, ButtonX(1), kWireTopY, false);
    EXPECT_EQ(m_cursor, "finger");
}

TEST_F(WirePuzzleTest, APickedEndClickedAgainIsDropped) {
    HcL2Wire* wire = MakeBoard(2);
    ClickAt(wire, ButtonX(1), kWireTopY);
    EXPECT_EQ(wire->GetPickedTop(), 0);
    Wait(wire, 0.1f);
    ClickAt(wire, ButtonX(1), kWireTopY);
    EXPECT_EQ(wire->GetPickedTop(), -1);
}

TEST_F(WirePuzzleTest, EveryPairConnectedSolvesOnceAndRaisesTheEvent) {
    HcL2Wire* wire = MakeBoard(3);
    Connect(wire, 3, 3);
    Connect(wire, 1, 1);
    EXPECT_FALSE(wire->IsSolved());
    EXPECT_FALSE(Record().HasEvent("wire_done"));
    Connect(wire, 2, 2);
    EXPECT_TRUE(wire->IsSolved());
    EXPECT_TRUE(Record().HasEvent("wire_done"));
    EXPECT_EQ(SavedText(), "i\t111");
    EXPECT_FALSE(wire->IsMouseOver());
}

TEST_F(WirePuzzleTest, SaveAndLoadKeepTheConnectionsAndOnlyAFullBoardIsSolved) {
    const struct {
        const char* saved;
        bool solved;
        const char* connected;  // per pair
    } kCases[] = {
        {"111", true, "111"},
        {"101", false, "101"},   // a pair still open: not solved, its event still to come
        {"1", false, "100"},     // pairs beyond the text stay open
        {"11111", true, "111"},  // characters beyond the pairs are ignored
        {"", false, "000"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.saved);
        Record().m_variables.clear();
        Record().m_variables["__hc_l2_5_wire_state"] = std::string("i\t") + c.saved;
        HcL2Wire* wire = MakeBoard(3);
        EXPECT_EQ(wire->IsSolved(), c.solved);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(wire->IsConnected(i), c.connected[i] == '1') << i;
        if (!c.solved) {
            // The rest connects and the event follows.
            for (int i = 0; i < 3; ++i) {
                if (!wire->IsConnected(i))
                    Connect(wire, i + 1, i + 1);
            }
            EXPECT_TRUE(wire->IsSolved());
            EXPECT_TRUE(Record().HasEvent("wire_done"));
        }
        delete wire;
        for (const char* prefix : {"bottom_", "top_", "connected_"}) {
            for (int n = 1; n <= 3; ++n)
                delete room->GetNode().FindChild(prefix + std::to_string(n));
        }
    }
}

TEST_F(WirePuzzleTest, ARebuiltPuzzleReadsTheConnectionsBack) {
    HcL2Wire* wire = MakeBoard(3);
    Connect(wire, 2, 2);
    wire->SaveStateVariable();
    delete wire;
    auto* again = new HcL2Wire("wire", room);
    again->OnEnter();
    EXPECT_TRUE(again->IsConnected(1));
    EXPECT_FALSE(again->IsSolved());
    Connect(again, 1, 1);
    Connect(again, 3, 3);
    EXPECT_TRUE(again->IsSolved());
    EXPECT_TRUE(Record().HasEvent("wire_done"));
}

TEST_F(WirePuzzleTest, ABoardWithoutEndsIsNeverSolved) {
    auto* wire = new HcL2Wire("wire", room);
    wire->OnEnter();
    Wait(wire, 0.2f);
    EXPECT_FALSE(wire->IsSolved());
    EXPECT_FALSE(Record().HasEvent("wire_done"));
}

}  // namespace
