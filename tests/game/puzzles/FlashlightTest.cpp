// The flashlight on the bench: the spot follows the pointer in its
// parent's plane and keeps its depth, rotation and scale; it is never
// hovered, never changes the cursor and never hints; its saved state is
// the phase word alone.

#include "game/puzzles/Flashlight.h"

#include "game/logic/GameLogic.h"
#include "game/logic/LocationForm.h"
#include "tests/game/puzzles/PuzzleBench.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class FlashlightTest : public PuzzleBenchTest {
protected:
    // A spot at depth 7, scaled twice, under the room.
    HcFlashlight* MakeSpot() {
        auto* spot = new HcFlashlight("spot", room);
        cMatrix local;
        local.SetScaleTranslation(cVector3(0.0f, 0.0f, 7.0f), cVector3(2.0f, 2.0f, 1.0f));
        spot->GetTransform().SetLocalMatrix(local);
        location->UpdateWorld(true, true);
        return spot;
    }
    // A bench frame with the pointer at (x, y), then the input dispatch.
    void Point(HcFlashlight* spot, int x, int y, bool left = false) {
        Frame(spot, x, y, left);
        location->UpdateWorld(true, true);
        EXPECT_FALSE(spot->HandleInput()) << "the spot kept the input";
    }
};

TEST_F(FlashlightTest, TheSpotFollowsThePointerAtItsDepth) {
    HcFlashlight* spot = MakeSpot();
    const struct {
        int x;
        int y;
    } kPoints[] = {{10, 20}, {300, 40}, {300, 40}, {-50, 700}, {0, 0}};
    for (const auto& p : kPoints) {
        Point(spot, p.x, p.y);
        const cMatrix& local = spot->GetTransform().GetLocalMatrix();
        EXPECT_FLOAT_EQ(local.m[12], static_cast<float>(p.x)) << p.x << "," << p.y;
        EXPECT_FLOAT_EQ(local.m[13], static_cast<float>(p.y)) << p.x << "," << p.y;
        EXPECT_FLOAT_EQ(local.m[14], 7.0f);
        EXPECT_FLOAT_EQ(local.m[0], 2.0f) << "the scale was lost";
    }
}

TEST_F(FlashlightTest, ItIsNeverHoveredNeverHintsAndLeavesTheCursorAlone) {
    HcFlashlight* spot = MakeSpot();
    EXPECT_EQ(location->GetLogic().GetPuzzles().count(spot), 1u);
    EXPECT_TRUE(spot->IsClickEnabled());
    Point(spot, 0, 0, true);
    Point(spot, 0, 0, false);
    EXPECT_EQ(m_cursor, "cursor");
    EXPECT_FALSE(spot->IsMouseOver());
    EXPECT_FALSE(spot->ShowHint());
    EXPECT_FALSE(location->GetLogic().ShowPuzzleHint());
}

TEST_F(FlashlightTest, ItsSavedStateIsThePhaseWordAloneThroughARebuild) {
    HcFlashlight* spot = MakeSpot();
    location->GetLogic().LeavePuzzles(*location);
    EXPECT_EQ(Record().PeekVariable("__flashlight_hardcode_state"), "i\t");
    delete spot;

    spot = MakeSpot();
    location->GetLogic().EnterPuzzles(*location);
    spot->RestoreStateVariable();
    EXPECT_EQ(spot->GetPhase(), eWorkingPhase::Idle);
    Point(spot, 120, 30);
    EXPECT_FLOAT_EQ(spot->GetTransform().GetLocalMatrix().m[12], 120.0f);
    location->GetLogic().LeavePuzzles(*location);
    EXPECT_EQ(Record().PeekVariable("__flashlight_hardcode_state"), "i\t");
}

TEST_F(FlashlightTest, WithoutAParentTheSpotStaysPut) {
    auto spot = std::make_unique<HcFlashlight>("spot", nullptr);
    EXPECT_FALSE(spot->HandleInput());
    EXPECT_FLOAT_EQ(spot->GetTransform().GetLocalMatrix().m[12], 0.0f);
}

}  // namespace
