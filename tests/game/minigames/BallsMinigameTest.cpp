/*
 * Plays the balls puzzle through its form: ten balls lie on nine places and one free slot, and the
 * ball in the free slot is taken and dropped into one of three inlets. A drop shifts the balls of
 * that level on by one place and pushes the last one into the free slot. The new places hold at
 * once, but the phase stays rolling until the form is updated, so the drop helper ends with a few
 * updates. The cases follow the first layout, single drops, the full solution, the lever and the
 * skip.
 */
#include "game/minigames/BallsMinigame.h"

#include "game/state/GameStatistics.h"
#include "tests/game/minigames/MinigameFormTest.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

constexpr const char* kBallsName = "l5_3_ball";

// The inlets, the free slot, the lever, "ball_parent" and the four ball
// nodes, each with a picture 5 right of its origin. Without time lines the
// rolls take no time.
std::string BallsModel() {
    std::string model = "<scene>";
    for (int n = 1; n <= 3; ++n)
        model += "<object name=\"hole_" + std::to_string(n) + "\"/>";
    model += R"(<object name="free"/><object name="lever"/><object name="ball_parent"/>)";
    for (const char* colour : {"blue", "red", "gold", "black"})
        model += std::string("<object name=\"ball_") + colour +
                 "\" visible=\"0\"><object name=\"picture\" local=\"1 0 0  0 1 0  0 0 1  5 0 0\"/></object>";
    return model + "</scene>";
}

class BallsMinigameTest : public cMinigameFormTest<cBallsMinigame> {
protected:
    void SetUp() override {
        VaultLocationTest::SetUp();
        MakeForm(kBallsName, BallsModel());
        // Lets the form settle, so each test begins in the idle phase.
        Run();
    }
    // The index is the ball, the value its place; a held ball still counts as lying in the free
    // slot.
    std::array<int, cBallsMinigame::kBallCount> Places() const {
        std::array<int, cBallsMinigame::kBallCount> places{};
        for (int b = 0; b < cBallsMinigame::kBallCount; ++b)
            places[static_cast<size_t>(b)] = form->GetPlace(b);
        return places;
    }
    void Drop(int inlet) {
        ASSERT_TRUE(form->TakeFreeBall());
        ASSERT_TRUE(form->DropIntoInlet(inlet)) << inlet;
        Run();
    }
    void Run(int frames = 3) {
        for (int i = 0; i < frames; ++i)
            form->Update(0.05f);
    }
    bool AllLampsLit() const { return form->IsLampLit(0) && form->IsLampLit(1) && form->IsLampLit(2); }
};

// Ball b starts on place kBallsFirst[b]. Place p belongs to level p % 3 and is position p / 3 on
// it, so the level of inlet 1 has places 1, 4 and 7, here with balls 9, 0 and 3.
constexpr std::array<int, cBallsMinigame::kBallCount> kBallsFirst = {4, 2, 9, 7, 5, 8, 0, 3, 6, 1};

TEST_F(BallsMinigameTest, TenBallsFillTheNinePlacesAndTheFreeSlot) {
    EXPECT_EQ(Places(), kBallsFirst);
    EXPECT_EQ(form->GetPlayState(), eBallsPhase::Idle);
    EXPECT_EQ(form->BallAt(cBallsMinigame::kFreeSlot), 2);
    for (int b = 0; b < cBallsMinigame::kBallCount; ++b) {
        ASSERT_NE(form->GetBall(b), nullptr) << b;
        EXPECT_TRUE(form->GetBall(b)->IsVisible()) << b;
        EXPECT_EQ(form->GetBall(b)->GetParent(), form) << b;
    }
    EXPECT_FALSE(form->IsLampLit(0) || form->IsLampLit(1) || form->IsLampLit(2));
    EXPECT_EQ(cBallsMinigame::MoveName(2, 0), "move2_0_to_1");
}

TEST_F(BallsMinigameTest, ADropRollsTheLevelOnAndItsLastBallOutIntoTheFreeSlot) {
    EXPECT_FALSE(form->DropIntoInlet(1)) << "no ball held";
    ASSERT_TRUE(form->TakeFreeBall());
    EXPECT_EQ(form->GetHeld(), 2);
    EXPECT_FALSE(form->TakeFreeBall()) << "one ball at a time";
    // Level 2 holds the black ball (place 1), blue 0 (4) and red 3 (7).
    ASSERT_TRUE(form->DropIntoInlet(1));
    EXPECT_EQ(form->GetHeld(), cBallsMinigame::kNone);
    EXPECT_EQ(form->GetPlace(2), 1);
    EXPECT_EQ(form->GetPlace(9), 4);
    EXPECT_EQ(form->GetPlace(0), 7);
    EXPECT_EQ(form->GetPlace(3), cBallsMinigame::kFreeSlot);
    EXPECT_EQ(form->GetPlace(6), 0) << "other levels stay";
    Run();
    EXPECT_EQ(form->GetPlayState(), eBallsPhase::Idle);
    EXPECT_FALSE(form->IsRolling());
}

TEST_F(BallsMinigameTest, ABallIsDroppedOnlyWhileNoBallRolls) {
    ASSERT_TRUE(form->TakeFreeBall());
    ASSERT_TRUE(form->DropIntoInlet(1));
    ASSERT_EQ(form->GetPlayState(), eBallsPhase::Rolling);
    const auto rolling = Places();
    // Ball 3, pushed out by the drop above, can be taken while the balls still roll; only the
    // second drop is refused.
    ASSERT_TRUE(form->TakeFreeBall());
    EXPECT_FALSE(form->DropIntoInlet(0));
    EXPECT_EQ(form->GetHeld(), 3) << "the ball stays held";
    EXPECT_EQ(Places(), rolling);
    EXPECT_EQ(form->GetPlayState(), eBallsPhase::Rolling);
    form->ReturnHeld();
    EXPECT_EQ(form->GetHeld(), cBallsMinigame::kNone);
    EXPECT_EQ(form->GetPlace(3), cBallsMinigame::kFreeSlot);
}

TEST_F(BallsMinigameTest, NineDropsReachTheSolvedLayoutAndTheBlackBallLeavesForAQuietWin) {
    const int32_t wonBefore = GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon);
    for (int inlet : {2, 0, 1, 1, 0, 2, 2, 2}) {
        ASSERT_NO_FATAL_FAILURE(Drop(inlet));
        ASSERT_FALSE(AllLampsLit());
    }
    // After eight drops the three levels, from the inlet on, hold balls 0 5 6, 3 8 9 and 1 4 7,
    // with ball 2 free. Dropping it into inlet 1 makes the middle one 2 3 8 and pushes out ball 9,
    // the black one.
    ASSERT_TRUE(form->TakeFreeBall());
    ASSERT_TRUE(form->DropIntoInlet(1));
    // A single update, so that the layout is read before the black ball has left.
    form->Update(0.05f);
    EXPECT_TRUE(AllLampsLit());
    // Balls 0 to 2, 3 to 5 and 6 to 8 share a colour each, so only the position is compared: ball
    // 5 ends on place 3 and passes because both give 1.
    for (int b = 0; b < 9; ++b)
        EXPECT_EQ(form->GetPlace(b) / 3, b / 3) << "ball " << b << " in its colour's position";
    EXPECT_EQ(form->GetPlace(9), cBallsMinigame::kFreeSlot);
    // The black ball leaves; the game is won once it is out.
    Run(5);
    EXPECT_EQ(form->GetPlayState(), eBallsPhase::Finished);
    EXPECT_TRUE(form->CanFinish());
    EXPECT_EQ(form->GetResult(), cHardcodeForm::kWinResult);
    // A quiet end, like the box search's: no won mini-game counted.
    EXPECT_EQ(GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon), wonBefore);
    EXPECT_FALSE(form->TakeFreeBall()) << "nothing after the win";
}

TEST_F(BallsMinigameTest, TheLeverPutsTheFirstLayoutBackAndTheLampsOut) {
    for (int inlet : {2, 0, 1, 1, 0, 2, 2, 2})
        ASSERT_NO_FATAL_FAILURE(Drop(inlet));
    ASSERT_TRUE(form->TakeFreeBall());
    ASSERT_TRUE(form->PullLever());
    // The layout is restored in the call itself and the held ball is put down; only the lever
    // phase waits for updates.
    EXPECT_EQ(form->GetHeld(), cBallsMinigame::kNone);
    EXPECT_EQ(Places(), kBallsFirst);
    EXPECT_EQ(form->GetPlayState(), eBallsPhase::Lever);
    Run();
    EXPECT_EQ(form->GetPlayState(), eBallsPhase::Idle);
}

TEST_F(BallsMinigameTest, ASkipShowsTheSolvedLayoutAndLetsTheBlackBallOut) {
    const int32_t wonBefore = GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon);
    ASSERT_TRUE(form->TakeFreeBall());
    form->Skip();
    // The skip sets ball b on place b exactly, one of several layouts that the colour rule
    // accepts.
    for (int b = 0; b < cBallsMinigame::kBallCount; ++b)
        EXPECT_EQ(form->GetPlace(b), b) << b;
    EXPECT_TRUE(AllLampsLit());
    EXPECT_EQ(form->GetHeld(), cBallsMinigame::kNone);
    EXPECT_FALSE(form->CanFinish()) << "not before the black ball is out";
    Run();
    EXPECT_EQ(form->GetPlayState(), eBallsPhase::Finished);
    EXPECT_TRUE(form->CanFinish());
    EXPECT_EQ(GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon), wonBefore);
}

}  // namespace
