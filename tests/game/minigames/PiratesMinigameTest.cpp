#include "game/minigames/PiratesMinigame.h"

#include "engine/scene/GameObject.h"
#include "game/state/GameStatistics.h"
#include "tests/game/minigames/MinigameFormTest.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr const char* kPiratesName = "l7_2_minigame_pirates";

// A move: the pirate (from 1) clicked, then a pirate ('P') or a barrel
// ('B') by its number.
struct sPirateMove {
    int pirate;
    char kind;
    int target;
};

// Stacked on barrel 1 first, then on barrel 3.
const std::vector<sPirateMove> kFirstThenLast = {
    {3, 'P', 2}, {1, 'B', 1}, {3, 'B', 2}, {2, 'P', 1}, {3, 'P', 2}, {3, 'B', 3},
    {2, 'B', 2}, {3, 'P', 2}, {1, 'B', 3}, {3, 'B', 1}, {2, 'P', 1}, {3, 'P', 2},
};
// Stacked on barrel 3 first, then on barrel 1.
const std::vector<sPirateMove> kLastThenFirst = {
    {3, 'P', 1}, {2, 'B', 1}, {3, 'P', 2}, {1, 'B', 3}, {3, 'B', 2}, {2, 'P', 1}, {3, 'P', 2},
    {3, 'B', 1}, {2, 'B', 2}, {3, 'P', 2}, {1, 'B', 1}, {3, 'B', 3}, {2, 'P', 1}, {3, 'P', 2},
};

// Three barrels (their tops at the x given, y -100) and three pirates on
// bare objects, each pirate's parent on its start barrel and its head 120
// above; the lamps and ropes.
std::string PiratesModel(const float (&barrelX)[3]) {
    std::string model =
        "<scene><object name=\"lamp1\" local=\"1 0 0  0 1 0  0 0 1  -300 300 0\"/>"
        "<object name=\"lamp2\"/><object name=\"rope01\"/><object name=\"rope02\"/>";
    for (int b = 0; b < 3; ++b)
        model += "<object name=\"barrel" + std::to_string(b + 1) + "\" local=\"1 0 0  0 1 0  0 0 1  " +
                 std::to_string(barrelX[b]) + " -100 0\"/>";
    const int startBarrel[3] = {1, 2, 0};
    for (int p = 0; p < 3; ++p) {
        const std::string id = "pirate" + std::to_string(p + 1);
        model += "<object name=\"" + id + "_parent\" local=\"1 0 0  0 1 0  0 0 1  " +
                 std::to_string(barrelX[startBarrel[p]]) + " -100 -10\"><object name=\"" + id +
                 "\" local=\"1 0 0  0 1 0  0 0 1  0 120 0\"/><object name=\"" + id + "_click\"/></object>";
    }
    return model + "</scene>";
}

constexpr float kBarrelsApart[3] = {-250.0f, 0.0f, 250.0f};

class PiratesMinigameTest : public cMinigameFormTest<cPiratesMinigame> {
protected:
    void Open(const float (&barrelX)[3] = kBarrelsApart) { MakeForm(kPiratesName, PiratesModel(barrelX)); }
    void Land() {
        for (int i = 0; i < 20 && form->IsJumping(); ++i)
            form->Update(0.05f);
        ASSERT_FALSE(form->IsJumping());
        form->Update(0.0f);
        ASSERT_NE(form->GetPlayState(), ePiratesPhase::Jumping);
    }
    void Play(const sPirateMove& m) {
        ASSERT_TRUE(form->ClickPirate(m.pirate - 1)) << m.pirate;
        ASSERT_EQ(form->GetSelected(), m.pirate - 1);
        ASSERT_TRUE(m.kind == 'P' ? form->ClickPirate(m.target - 1) : form->ClickBarrel(m.target - 1))
            << m.pirate << m.kind << m.target;
        EXPECT_EQ(form->GetSelected(), -1);
        EXPECT_TRUE(form->IsJumping());
        EXPECT_FALSE(form->ClickPirate(0)) << "no clicks while a pirate flies";
        ASSERT_NO_FATAL_FAILURE(Land());
    }
    // The pirate's parent, where it jumps to, in the form's space.
    cVector3 Placed(int pirate) const {
        return form->GetPirateParent(pirate)->GetTransform().GetLocalMatrix().GetTranslation();
    }
};

TEST_F(PiratesMinigameTest, TheTwoStackingOrdersEndWithTheirOwnResults) {
    const struct {
        const char* order;
        const std::vector<sPirateMove>* moves;
        const char* result;
    } kOrders[] = {
        {"barrel 1, then barrel 3", &kFirstThenLast, cPiratesMinigame::kLastStackOnLast},
        {"barrel 3, then barrel 1", &kLastThenFirst, cPiratesMinigame::kLastStackOnFirst},
    };
    for (const auto& o : kOrders) {
        cLogCapture log;
        Open();
        EXPECT_EQ(form->GetSeat(0), 2);
        EXPECT_EQ(form->GetOccupant(0), 3);
        const int32_t before = GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon);
        for (const sPirateMove& m : *o.moves) {
            EXPECT_TRUE(form->GetResult().empty()) << o.order;
            ASSERT_NO_FATAL_FAILURE(Play(m)) << o.order;
        }
        // The flight ends on the head of the pirate below or the barrel's top.
        const cVector3 bottom = Placed(0);
        EXPECT_FLOAT_EQ(Placed(2).x, bottom.x) << o.order;
        EXPECT_FLOAT_EQ(Placed(2).y, bottom.y + 240.0f) << o.order;
        EXPECT_FLOAT_EQ(Placed(2).z, -10.0f) << o.order << ": it lands at its own depth";
        form->Update(0.05f);
        EXPECT_EQ(form->GetResult(), o.result) << o.order;
        EXPECT_EQ(form->GetPlayState(), ePiratesPhase::Finished);
        EXPECT_EQ(GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon), before + 1) << o.order;
        EXPECT_FALSE(form->ClickPirate(2)) << "a finished game takes no clicks";
        EXPECT_EQ(log.ErrorCount(), 0);
    }
}

TEST_F(PiratesMinigameTest, OnlyAFreePirateMovesAndOnlyOntoAFreeBarrelOrALowerNumber) {
    Open();
    ASSERT_NO_FATAL_FAILURE(Play({3, 'P', 2}));
    ASSERT_EQ(form->GetCarried(1), 3);
    ASSERT_EQ(form->GetOccupant(0), 0) << "the barrel pirate 3 left is free";
    // Each row: the press (pirate or barrel, from 1), whether it did
    // something, the selection after it (from 1, 0 for none).
    const struct {
        char kind;
        int number;
        bool taken;
        int selected;
    } kPresses[] = {
        {'P', 2, false, 0},  // pirate 2 carries pirate 3
        {'B', 1, false, 0},  // a barrel with no pirate selected
        {'P', 1, true, 1},   // selects
        {'B', 3, false, 1},  // pirate 2 stands on barrel 3
        {'P', 3, true, 3},   // a higher number is selected instead
        {'P', 3, true, 0},   // the selected pirate again
    };
    for (const auto& p : kPresses) {
        const bool taken = p.kind == 'P' ? form->ClickPirate(p.number - 1) : form->ClickBarrel(p.number - 1);
        EXPECT_EQ(taken, p.taken) << p.kind << p.number;
        EXPECT_EQ(form->GetSelected(), p.selected - 1) << p.kind << p.number;
        EXPECT_FALSE(form->IsJumping());
    }
    form->Skip();
    EXPECT_EQ(form->GetResult(), cPiratesMinigame::kLastStackOnLast) << "a skip ends with \"1\"";
}

TEST_F(PiratesMinigameTest, AJumpWithNoHorizontalDistanceGoesStraight) {
    cLogCapture log;
    // Barrels 1 and 2 one above the other: pirate 3 (on barrel 1) jumps
    // onto pirate 1 (on barrel 2) straight up.
    const float stacked[3] = {40.0f, 40.0f, 250.0f};
    Open(stacked);
    ASSERT_TRUE(form->ClickPirate(2));
    ASSERT_TRUE(form->ClickPirate(0));
    for (int i = 0; i < 20 && form->IsJumping(); ++i) {
        form->Update(0.03f);
        const cVector3 at = Placed(2);
        ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z)) << "step " << i;
        EXPECT_FLOAT_EQ(at.x, 40.0f);
    }
    ASSERT_NO_FATAL_FAILURE(Land());
    EXPECT_FLOAT_EQ(Placed(2).y, 20.0f) << "on pirate 1's head";
    EXPECT_EQ(form->GetSeat(2), 2);
    EXPECT_EQ(log.ErrorCount(), 0);
}

}  // namespace
