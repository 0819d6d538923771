/*
 * Checks the bell puzzle at two levels: first the board alone, with five chain heights and a
 * verdict for each, then the form that rings it. Chain moves change the heights at once, while a
 * ring runs over many updates and shows one bell's verdict after another. Without a skip, a win
 * needs both the right heights and a ring started after they were reached. The fixed update step
 * makes the length of a ring countable.
 */
#include "game/minigames/BellsMinigame.h"

#include "engine/resources/ResourceManager.h"
#include "engine/scene/ObjectManager.h"
#include "tests/game/minigames/MinigameFormTest.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A move of the table: the bell (from 0), the direction, whether it moves.
struct sBellMove {
    int bell;
    int direction;
    bool moves;
};

TEST(BellBoardTest, ChainsMoveOneStepAtATimeAndNeverPastTheirEnds) {
    // Start heights 2, 1, 3, 2, 0.
    const sBellMove kMoves[] = {
        {2, +1, false}, {4, -1, false}, {0, +1, true},   {0, +1, false}, {4, +1, true},
        {4, +1, true},  {4, +1, true},  {4, +1, false},  {1, -1, true},  {1, -1, false},
        {3, 0, false},  {5, +1, false}, {-1, +1, false},
    };
    // One board takes the rows in order: bell 0 rises from 2 to 3 and its next step up is refused,
    // bell 4 climbs from 0 to 3 in three steps.
    cBellBoard board;
    for (const sBellMove& m : kMoves) {
        // The rows for bells 5 and -1 go to Move only; no height is read for them.
        const bool inRange = m.bell >= 0 && m.bell < cBellBoard::kBellCount;
        const int before = inRange ? board.GetHeight(m.bell) : 0;
        EXPECT_EQ(board.Move(m.bell, m.direction), m.moves) << m.bell << " " << m.direction;
        if (inRange) {
            EXPECT_EQ(board.GetHeight(m.bell), before + (m.moves ? m.direction : 0)) << m.bell;
        }
    }
    const int kAfter[] = {3, 0, 3, 2, 3};
    for (int i = 0; i < cBellBoard::kBellCount; ++i)
        EXPECT_EQ(board.GetHeight(i), kAfter[i]) << i;
}

TEST(BellBoardTest, EachBellTellsRightNearOrNotRightAndOnlyAllRightSolves) {
    cBellBoard board;
    // Targets 0, 2, 1, 1, 3 against the start 2, 1, 3, 2, 0.
    const eBellFeedback kStart[] = {eBellFeedback::NotRight, eBellFeedback::Near, eBellFeedback::NotRight,
                                    eBellFeedback::Near, eBellFeedback::NotRight};
    // The distance to the target decides: bell 0 is 2 away and not right, bell 1 is 1 away and
    // near.
    for (int i = 0; i < cBellBoard::kBellCount; ++i)
        EXPECT_EQ(board.Feedback(i), kStart[i]) << i;
    EXPECT_FALSE(board.AllRight());
    const sBellMove kSolution[] = {{0, -1, true}, {0, -1, true}, {1, +1, true}, {2, -1, true},
                                   {2, -1, true}, {3, -1, true}, {4, +1, true}, {4, +1, true}};
    // The board must be unsolved before each move; after all eight, bell index 4 stands at 2 with
    // its target at 3.
    for (const sBellMove& m : kSolution) {
        EXPECT_FALSE(board.AllRight());
        ASSERT_TRUE(board.Move(m.bell, m.direction));
    }
    EXPECT_FALSE(board.AllRight()) << "bell 5 is still one step low";
    EXPECT_EQ(board.Feedback(4), eBellFeedback::Near);
    ASSERT_TRUE(board.Move(4, +1));
    for (int i = 0; i < cBellBoard::kBellCount; ++i)
        EXPECT_EQ(board.Feedback(i), eBellFeedback::Right) << i;
    EXPECT_TRUE(board.AllRight());
}

// The bells' form on a model of bare objects (no pictures, no clips): the
// chains move at once, so the rules show without waiting for animations.
constexpr const char* kBellsModel = R"(<scene>
    <object name="chain_1"/><object name="arrow_up_1"/><object name="arrow_down_1"/><object name="indicator_1"/>
    <object name="chain_2"/><object name="arrow_up_2"/><object name="arrow_down_2"/><object name="indicator_2"/>
    <object name="chain_3"/><object name="arrow_up_3"/><object name="arrow_down_3"/><object name="indicator_3"/>
    <object name="chain_4"/><object name="arrow_up_4"/><object name="arrow_down_4"/><object name="indicator_4"/>
    <object name="chain_5"/><object name="arrow_up_5"/><object name="arrow_down_5"/><object name="indicator_5"/>
    <object name="button"/></scene>)";
constexpr const char* kBellsName = "l2_2_minigame_bell";
// A power of two: four steps gather the ring interval exactly.
constexpr float kStep = 0.0625f;

class BellsMinigameTest : public cMinigameFormTest<cBellsMinigame> {
protected:
    void SetUp() override {
        VaultLocationTest::SetUp();
        MakeForm(kBellsName, kBellsModel);
    }
    // Updates until the ring is over; the number of updates it took.
    int RingThrough() {
        // The cap of 1000 turns a ring that does not end into a wrong count instead of a hang.
        int updates = 0;
        while (form->IsRinging() && updates < 1000) {
            form->Update(kStep);
            ++updates;
        }
        return updates;
    }
    // Works only from the start heights 2, 1, 3, 2, 0, which nine single steps bring to 0, 2, 1,
    // 1, 3; the results of the moves are not looked at.
    void Solve() {
        // The first entry spells out its type because the list's element type is deduced from it;
        // the bare braces after it could not give one.
        for (const sBellMove& m : {sBellMove{0, -1, true},
                                   {0, -1, true},
                                   {1, +1, true},
                                   {2, -1, true},
                                   {2, -1, true},
                                   {3, -1, true},
                                   {4, +1, true},
                                   {4, +1, true},
                                   {4, +1, true}})
            form->MoveChain(m.bell, m.direction);
    }
};

TEST_F(BellsMinigameTest, ARingLightsEachIndicatorInTurnAndWinsOnlyWhenEveryBellIsRight) {
    form->StartRing();
    // Four updates gather the interval, the fifth rings; five bells.
    EXPECT_EQ(RingThrough(), 5 * 5);
    const char* kShown[] = {"not_right", "near", "not_right", "near", "not_right"};
    for (int i = 0; i < cBellBoard::kBellCount; ++i)
        EXPECT_EQ(form->GetIndicatorShown(i), kShown[i]) << i;
    form->Update(kStep);
    EXPECT_TRUE(form->GetResult().empty()) << "a wrong ring does not win";

    Solve();
    EXPECT_TRUE(form->GetBoard().AllRight());
    form->Update(kStep);
    EXPECT_TRUE(form->GetResult().empty()) << "right heights win only through a ring";
    EXPECT_EQ(form->GetIndicatorShown(0), "not_right") << "a move leaves the last ring's lamp";
    form->StartRing();
    RingThrough();
    form->Update(kStep);
    EXPECT_TRUE(form->IsWon());
}

TEST_F(BellsMinigameTest, PressingTheButtonAgainDuringARingGoesOnFromTheBellItReached) {
    form->StartRing();
    // Twelve updates ring two bells, at the fifth and the tenth, and leave two updates gathered
    // for the third.
    for (int i = 0; i < 12; ++i)
        form->Update(kStep);
    EXPECT_EQ(form->GetIndicatorShown(1), "near");
    EXPECT_TRUE(form->GetIndicatorShown(2).empty());
    form->StartRing();
    // A whole ring takes 25 updates and 12 have passed, so 13 remain: the second press resets
    // neither the bell nor the time gathered. Starting the interval anew would give 15.
    EXPECT_EQ(RingThrough(), 13);
    EXPECT_EQ(form->GetIndicatorShown(4), "not_right");
}

TEST_F(BellsMinigameTest, ASkipWinsWithTheChainsWhereTheyHang) {
    form->MoveChain(0, -1);
    form->Skip();
    EXPECT_EQ(form->GetResult(), cHardcodeForm::kWinResult);
    // Bell 0 hangs at 1 after its one step from 2, short of its target 0, so the skip did not move
    // it there.
    EXPECT_EQ(form->GetBoard().GetHeight(0), 1);
    form->MoveChain(0, -1);
    EXPECT_EQ(form->GetBoard().GetHeight(0), 0) << "the form itself keeps its rules";
}

}  // namespace
