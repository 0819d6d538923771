#include "game/minigames/BridgeMinigame.h"

#include "engine/resources/ResourceManager.h"
#include "engine/scene/ObjectManager.h"
#include "game/state/GameStatistics.h"
#include "tests/game/minigames/MinigameFormTest.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kBridgeName = "vx_l2_1_bridge_minigame";
// One way to cover the bridge: part index and position index, the first
// part lying at the start already.
constexpr int kBridgeSolution[5][2] = {{1, 1}, {2, 5}, {3, 6}, {4, 11}, {5, 9}};

// Fifteen positions 60 apart on bare objects, six parts each with its
// centre 30 to the right, and six patterns in the supply.
std::string BridgeModel() {
    std::string model = "<scene>";
    for (int i = 1; i <= 15; ++i)
        model += "<object name=\"pos_" + std::to_string(i) + "\" local=\"1 0 0  0 1 0  0 0 1  " +
                 std::to_string(60 * i) + " 0 10\"/>";
    for (int n = 1; n <= 6; ++n) {
        const std::string number = std::to_string(n);
        model += "<object name=\"part_" + number + "\"><object name=\"center_" + number +
                 "\" local=\"1 0 0  0 1 0  0 0 1  30 0 0\"/></object>";
        model += "<object name=\"pattern_" + number + "\" local=\"1 0 0  0 1 0  0 0 1  " +
                 std::to_string(100 * n) + " -200 10\"/>";
    }
    return model + "</scene>";
}

class BridgeMinigameTest : public cMinigameFormTest<cBridgeMinigame> {
protected:
    void SetUp() override {
        VaultLocationTest::SetUp();
        MakeForm(kBridgeName, BridgeModel());
    }
    cVector3 PartAt(int part) const {
        return form->GetPart(part)->GetTransform().GetLocalMatrix().GetTranslation();
    }
    std::string Cells() const {
        std::string cells;
        for (int i = 0; i < form->GetPositionCount(); ++i)
            cells += form->IsCovered(i) ? 'X' : '.';
        return cells;
    }
};

TEST_F(BridgeMinigameTest, TheFirstPartLiesAtTheStartAndNeverMoves) {
    ASSERT_EQ(form->GetPositionCount(), 15);
    ASSERT_EQ(form->GetPartCount(), 6);
    EXPECT_EQ(form->GetPlacedAt(0), 0);
    EXPECT_EQ(form->GetCoveredCount(), 3);
    EXPECT_EQ(Cells(), "X.XX...........");
    EXPECT_TRUE(form->GetPart(0)->IsVisible());
    EXPECT_FALSE(form->GetPattern(0)->IsVisible());
    EXPECT_FALSE(form->GetPart(1)->IsVisible());
    EXPECT_EQ(PartAt(0).x, 60.0f);
    EXPECT_EQ(PartAt(0).z, cBridgeMinigame::kPlacedDepth);
    EXPECT_FALSE(form->TakeFromSupply(0, {}));
    EXPECT_FALSE(form->TakePlaced(0, {}));
    form->SendBack(0);
    EXPECT_EQ(form->GetPlacedAt(0), 0);
}

TEST_F(BridgeMinigameTest, APartFitsWhereNoneOfItsCoveredPositionsIsCovered) {
    // Each row: part, position, whether it fits with only the first part
    // on the bridge.
    const struct {
        int part, position;
        bool fits;
    } kCases[] = {
        {1, 1, true},   // 1, 4 and 8
        {1, 7, true},   // its stretch ends on the last position
        {1, 8, false},  // and would run past it here
        {2, 0, false},  // 0 is covered
        {2, 1, false},  // 3 is covered
        {5, 1, true},   // 1 and 4: its gaps lie over covered 2 and 3
        {3, -1, false},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(form->CanPlace(c.part, c.position), c.fits) << c.part << " at " << c.position;
}

TEST_F(BridgeMinigameTest, PartsAreTakenDroppedTakenUpAgainAndSentBack) {
    // Taken from the supply: its centre comes under the pointer, it hangs
    // in front of the bridge and follows the pointer.
    ASSERT_TRUE(form->TakeFromSupply(1, cVector3(500.0f, 100.0f, 0.0f)));
    EXPECT_EQ(form->GetDragged(), 1);
    EXPECT_FALSE(form->GetPattern(1)->IsVisible());
    EXPECT_TRUE(form->GetPart(1)->IsVisible());
    EXPECT_EQ(PartAt(1).x, 470.0f);
    EXPECT_EQ(PartAt(1).z, cBridgeMinigame::kHangingDepth);
    form->Follow(cVector3(510.0f, 90.0f, 0.0f));
    EXPECT_EQ(PartAt(1).x, 480.0f);
    EXPECT_EQ(PartAt(1).y, 90.0f);
    EXPECT_FALSE(form->TakeFromSupply(2, {})) << "one part at a time";

    EXPECT_FALSE(form->DropAt(2)) << "it collides at 2";
    EXPECT_EQ(form->GetDragged(), 1);
    ASSERT_TRUE(form->DropAt(1));
    EXPECT_EQ(Cells(), "XXXXX...X......");
    EXPECT_EQ(PartAt(1).x, 120.0f);
    EXPECT_EQ(PartAt(1).z, 1 * cBridgeMinigame::kPlacedDepthStep + cBridgeMinigame::kPlacedDepth);

    ASSERT_TRUE(form->TakePlaced(1, cVector3(130.0f, 0.0f, 0.0f)));
    EXPECT_EQ(Cells(), "X.XX...........");
    ASSERT_TRUE(form->DropAt(7));
    EXPECT_EQ(Cells(), "X.XX...X..X...X");
    form->SendBack(1);
    EXPECT_EQ(Cells(), "X.XX...........");
    EXPECT_EQ(form->GetCoveredCount(), 3);
    EXPECT_TRUE(form->GetPattern(1)->IsVisible());
    EXPECT_FALSE(form->GetPart(1)->IsVisible());
    EXPECT_EQ(form->GetDragged(), cBridgeMinigame::kNone);
}

TEST_F(BridgeMinigameTest, EveryPositionCoveredWinsFromTheStartingLayout) {
    const int32_t before = GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon);
    for (const auto& move : kBridgeSolution) {
        form->Update(0.05f);
        EXPECT_TRUE(form->GetResult().empty());
        ASSERT_TRUE(form->TakeFromSupply(move[0], {}));
        ASSERT_TRUE(form->DropAt(move[1])) << "part " << move[0];
    }
    EXPECT_EQ(form->GetCoveredCount(), 15);
    form->Update(0.05f);
    EXPECT_EQ(form->GetResult(), cHardcodeForm::kWinResult);
    form->Update(0.05f);
    EXPECT_EQ(GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon), before + 1);
}

}  // namespace
