#include "game/minigames/ZipperMinigame.h"

#include "engine/resources/ResourceManager.h"
#include "engine/scene/ObjectManager.h"
#include "game/state/GameStatistics.h"
#include "tests/game/minigames/MinigameFormTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A shortest way to sort the start layout: U and D move the carriage up and
// down a slot, C lifts or sets down a tube.
constexpr const char* kTubeSolution = "DDDCDCUUUUCDDDCUUCUCDDDDDCUUUUC";

// The slots as text: the tube of each slot (from 0) or '-' for an empty one.
std::string Slots(const cTubeRack& rack) {
    std::string text;
    for (int slot = 0; slot < rack.GetSlotCount(); ++slot)
        text += rack.GetTubeAt(slot) < 0 ? '-' : static_cast<char>('0' + rack.GetTubeAt(slot));
    return text;
}

TEST(TubeRackTest, TheStartLayoutNeedsSixSlotsAndFiveTubes) {
    const struct {
        int slots;
        int tubes;
        bool binds;
        const char* layout;
    } kCases[] = {
        {6, 5, true, "3024-1"}, {7, 6, true, "3024-1-"}, {5, 5, false, ""},
        {6, 4, false, ""},      {0, 0, false, ""},
    };
    for (const auto& c : kCases) {
        cTubeRack rack;
        EXPECT_EQ(rack.Bind(c.slots, c.tubes), c.binds) << c.slots << " " << c.tubes;
        EXPECT_EQ(Slots(rack), c.layout) << c.slots << " " << c.tubes;
        if (!c.binds) {
            EXPECT_EQ(rack.MoveTarget(false), -1);
            EXPECT_EQ(rack.Take(), cTubeRack::kEmpty);
            EXPECT_FALSE(rack.IsSolved());
        }
    }
}

TEST(TubeRackTest, MovesFollowTheTable) {
    // Each row: the move, then the slots, the carriage's slot and the tube
    // it carries (-1 none).
    const struct {
        char move;
        const char* slots;
        int current;
        int held;
    } kMoves[] = {
        {'U', "3024-1", 0, -1},  // the first slot: nowhere up
        {'C', "-024-1", 0, 3},   // lifted
        {'C', "3024-1", 0, -1},  // set down into the empty slot
        {'D', "3024-1", 1, -1}, {'D', "3024-1", 2, -1}, {'C', "30-4-1", 2, 2},
        {'D', "30-4-1", 3, 2},  {'C', "30-4-1", 3, 2},  // taken: the tube stays carried
        {'D', "30-4-1", 4, 2},  {'C', "30-421", 4, -1}, {'D', "30-421", 5, -1},
        {'D', "30-421", 5, -1},  // the last slot: nowhere down
    };
    cTubeRack rack;
    ASSERT_TRUE(rack.Bind(6, 5));
    for (size_t row = 0; row < std::size(kMoves); ++row) {
        const auto& m = kMoves[row];
        if (m.move == 'C') {
            if (rack.GetHeld() == cTubeRack::kEmpty)
                rack.Take();
            else
                rack.Put();
        } else {
            rack.MoveTo(rack.MoveTarget(m.move == 'U'));
        }
        EXPECT_EQ(Slots(rack), m.slots) << "row " << row;
        EXPECT_EQ(rack.GetCurrent(), m.current) << "row " << row;
        EXPECT_EQ(rack.GetHeld(), m.held) << "row " << row;
    }
}

TEST(TubeRackTest, TheSolutionSortsTheTubesAndOnlyTheLastStepSolves) {
    cTubeRack rack;
    ASSERT_TRUE(rack.Bind(6, 5));
    for (const char* step = kTubeSolution; *step; ++step) {
        EXPECT_FALSE(rack.IsSolved()) << step;
        if (*step == 'C')
            rack.GetHeld() == cTubeRack::kEmpty ? rack.Take() : rack.Put();
        else
            rack.MoveTo(rack.MoveTarget(*step == 'U'));
    }
    EXPECT_EQ(Slots(rack), "01234-");
    EXPECT_TRUE(rack.IsSolved());
}

// The tube slider's form on bare objects (no pictures, no clips): the
// carriage moves at once, a tube glides in half a second.
std::string ZipperModel(int slots) {
    std::string model = R"(<scene><object name="up"/><object name="down"/><object name="change"/>
        <object name="slider" local="1 0 0  0 1 0  0 0 1  200 0 0"/><object name="zipper"/>)";
    for (int n = 1; n <= 5; ++n)
        model += "<object name=\"button" + std::to_string(n) + "\"><object name=\"click\"/></object>";
    for (int n = 1; n <= slots; ++n)
        model += "<object name=\"point" + std::to_string(n) + "\" local=\"1 0 0  0 1 0  0 0 1  0 " +
                 std::to_string(200 - 80 * n) + " 0\"/>";
    return model + "</scene>";
}
constexpr const char* kZipperName = "vx_l1_2_minigame";

class ZipperMinigameTest : public cMinigameFormTest<cZipperMinigame> {
protected:
    void Build(int slots) { MakeForm(kZipperName, ZipperModel(slots)); }
    // Updates until the form is idle (or solved) again.
    void Settle() {
        for (int i = 0; i < 100 && form->GetPlayState() != eZipperPhase::Idle &&
                        form->GetPlayState() != eZipperPhase::Solved;
             ++i)
            form->Update(0.0625f);
    }
};

TEST_F(ZipperMinigameTest, ASceneWithTooFewSlotsIsDisabledWithALogLine) {
    cLogCapture log;
    Build(5);
    EXPECT_TRUE(form->IsDisabled());
    EXPECT_EQ(log.CountLines("cannot hold the start layout"), 1);
    form->Skip();
    EXPECT_EQ(form->GetResult(), cHardcodeForm::kWinResult) << "a disabled game still skips";
}

TEST_F(ZipperMinigameTest, TheSolutionWinsAfterTheLastTubeIsSetDownAndTubesGlideToTheirSlots) {
    Build(6);
    ASSERT_FALSE(form->IsDisabled());
    form->MoveCarriage(true);
    EXPECT_EQ(form->GetPlayState(), eZipperPhase::CarriageMoving) << "even a move to nowhere";
    form->Update(0.0625f);
    EXPECT_EQ(form->GetPlayState(), eZipperPhase::Idle);

    const int32_t before = GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon);
    for (const char* step = kTubeSolution; *step; ++step) {
        EXPECT_TRUE(form->GetResult().empty()) << step;
        if (*step == 'C')
            form->Change();
        else
            form->MoveCarriage(*step == 'U');
        Settle();
    }
    EXPECT_EQ(form->GetPlayState(), eZipperPhase::Solved);
    EXPECT_TRUE(form->IsWon());
    EXPECT_EQ(GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon), before + 1);
    // Tube 4 (index 3) lies where slot 4 is, in front of the board.
    const cVector3 at = form->GetTube(3)->GetTransform().GetLocalMatrix().GetTranslation();
    EXPECT_FLOAT_EQ(at.y, 200.0f - 80.0f * 4);
    EXPECT_FLOAT_EQ(at.z, cZipperMinigame::kTubeDepth);
}

TEST_F(ZipperMinigameTest, ATubeCarriedRidesWithTheCarriage) {
    Build(6);
    form->Change();
    Settle();
    ASSERT_EQ(form->GetRack().GetHeld(), 3);
    form->MoveCarriage(false);
    form->Update(0.0625f);
    const cVector3 at = form->GetTube(3)->GetTransform().GetLocalMatrix().GetTranslation();
    EXPECT_FLOAT_EQ(at.x, 200.0f);
    EXPECT_EQ(form->GetRack().GetCurrent(), 1);
}

}  // namespace
