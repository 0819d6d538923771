// The welding puzzle on the bench: the burner's drag welding the spots it
// passes within 14 units of, burn marks every 10 units of the path, the
// mark pool growing by 50 once 200 marks glow at once, the flame that
// goes with the burner, the completion with its event, and the state
// text through a save, a rebuilt puzzle and a load.

#include "game/puzzles/WeldingPuzzle.h"

#include "tests/game/puzzles/PuzzleBench.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The plate: 400 x 400 from the origin; spots at (100, 100), (200, 100),
// (300, 300).
constexpr float kPlateSize = 400.0f;
constexpr struct {
    float x;
    float y;
} kSpots[] = {{100.0f, 100.0f}, {200.0f, 100.0f}, {300.0f, 300.0f}};

class WeldingPuzzleTest : public PuzzleBenchTest {
protected:
    void SetUp() override {
        PuzzleBenchTest::SetUp();
        m_models.WriteFile("l8_3_fire.rscene", R"(<scene><object name="flame"/></scene>)");
        m_models.WriteFile("l8_3_hole_anim.rscene",
                           R"(<scene><object name="plane01"><object name="piece0"/><object name="piece1"/>)"
                           R"(</object></scene>)");
        GetResourceManager()->AddFile(m_models.Path());
    }
    void TearDown() override {
        PuzzleBenchTest::TearDown();
        GetResourceManager()->RemoveFile(m_models.Path());
    }

    HcL8Welding* MakeWelder() {
        auto* welder = new HcL8Welding("welder", room);
        AddHitSquare(welder, "area", 0.0f, 0.0f, kPlateSize);
        AddHitSquare(welder, "plane03", 0.0f, 0.0f, kPlateSize);
        int n = 1;
        for (const auto& at : kSpots) {
            auto* spot = new cGameObject("welding" + std::to_string(n++), welder);
            cMatrix local;
            local.m[12] = at.x;
            local.m[13] = at.y;
            spot->GetTransform().SetLocalMatrix(local);
        }
        location->UpdateWorld(true, true);
        welder->OnEnter();
        return welder;
    }
    // A drag from (x0, y0) to (x1, y1) in steps of at most step units, the
    // button held, then let go at the end.
    void Drag(HcL8Welding* welder, float x0, float y0, float x1, float y1, float step = 5.0f) {
        const float dx = x1 - x0;
        const float dy = y1 - y0;
        const int steps = std::max(1, static_cast<int>(std::sqrt(dx * dx + dy * dy) / step));
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            Frame(welder, static_cast<int>(x0 + dx * t), static_cast<int>(y0 + dy * t), true);
        }
        Frame(welder, static_cast<int>(x1), static_cast<int>(y1), false);
    }
    int VisibleMarks(const HcL8Welding* welder) const {
        int shown = 0;
        for (const auto& mark : welder->GetMarks())
            shown += mark.object->GetProperties().IsVisible() ? 1 : 0;
        return shown;
    }
    std::string SavedText() { return Record().PeekVariable("__hc_l8_welding_state"); }

private:
    cTempFolder m_models;
};

TEST_F(WeldingPuzzleTest, OnlyTheBurnerOverTheAreaWorksThePlate) {
    HcL8Welding* welder = MakeWelder();
    ASSERT_EQ(welder->GetSpotCount(), 3);
    EXPECT_EQ(welder->GetMarkPoolSize(), static_cast<size_t>(HcL8Welding::kPoolSize));
    Frame(welder, 100, 100, false);
    EXPECT_FALSE(welder->IsMouseOver()) << "no item held";
    inventory.selected = "(4)eraser";
    EXPECT_FALSE(welder->IsMouseOver()) << "another item";
    inventory.selected = HcL8Welding::kBurnerItem;
    EXPECT_TRUE(welder->IsMouseOver());
    EXPECT_EQ(m_cursor, "cursor");
    Frame(welder, 100, 100, false);
    EXPECT_EQ(m_cursor, "empty");
    Frame(welder, 500, 100, false);
    EXPECT_FALSE(welder->IsMouseOver()) << "beside the area";
}

TEST_F(WeldingPuzzleTest, SpotsWithin14UnitsOfTheFlameAreWelded) {
    const struct {
        float offset;
        bool welded;
    } kCases[] = {{0.0f, true}, {13.0f, true}, {14.0f, false}, {20.0f, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.offset);
        Record().m_variables.clear();
        HcL8Welding* welder = MakeWelder();
        inventory.selected = HcL8Welding::kBurnerItem;
        // Past the third spot, c.offset below it.
        Drag(welder, 250.0f, 300.0f - c.offset, 350.0f, 300.0f - c.offset, 1.0f);
        EXPECT_EQ(welder->GetWeldedCount(), c.welded ? 1 : 0);
        delete welder;
    }
}

TEST_F(WeldingPuzzleTest, APathLeavesAMarkEvery10UnitsAndHoldingStillLeavesNone) {
    HcL8Welding* welder = MakeWelder();
    inventory.selected = HcL8Welding::kBurnerItem;
    for (int i = 0; i < 5; ++i)
        Frame(welder, 50, 250, true);
    EXPECT_EQ(welder->GetMarkSerial(), 0);
    Frame(welder, 75, 250, true);
    EXPECT_EQ(welder->GetMarkSerial(), 2);
    EXPECT_EQ(VisibleMarks(welder), 2);
    // The newest two marks stand at 60 and 70 on the path.
    auto newest = welder->GetMarks().rbegin();
    EXPECT_FLOAT_EQ(newest->object->GetTransform().GetLocalMatrix().m[12], 70.0f);
    EXPECT_FLOAT_EQ(std::next(newest)->object->GetTransform().GetLocalMatrix().m[12], 60.0f);
    Frame(welder, 75, 250, false);
    // The marks fade out and go after four seconds.
    Wait(welder, 4.1f);
    EXPECT_EQ(VisibleMarks(welder), 0);
}

TEST_F(WeldingPuzzleTest, ThePoolGrowsBy50WhenTheOldestMarkStillGlows) {
    HcL8Welding* welder = MakeWelder();
    inventory.selected = HcL8Welding::kBurnerItem;
    // Back and forth along y = 30, far from every spot: 380 units a run,
    // about 38 marks, in frames of 95 units.
    Frame(welder, 10, 30, true);
    for (int run = 0; run < 6; ++run) {
        for (int x = 105; x <= 390; x += 95)
            Frame(welder, run % 2 ? 400 - x : x, 30, true);
    }
    Frame(welder, 10, 30, false);
    EXPECT_GT(welder->GetMarkSerial(), HcL8Welding::kPoolSize);
    EXPECT_EQ(welder->GetMarkPoolSize(),
              static_cast<size_t>(HcL8Welding::kPoolSize + HcL8Welding::kPoolGrowth));
    EXPECT_EQ(VisibleMarks(welder), welder->GetMarkSerial());
    EXPECT_EQ(welder->GetWeldedCount(), 0);
}

TEST_F(WeldingPuzzleTest, TheFlameShowsWhileDraggingAndGoesWithTheBurner) {
    HcL8Welding* welder = MakeWelder();
    ASSERT_NE(welder->GetFlame(), nullptr);
    inventory.selected = HcL8Welding::kBurnerItem;
    Frame(welder, 50, 250, true);
    EXPECT_TRUE(welder->IsFlameShown());
    Frame(welder, 60, 250, true);
    inventory.selected.clear();
    Frame(welder, 60, 250, true);
    EXPECT_FALSE(welder->IsFlameShown());
}

TEST_F(WeldingPuzzleTest, WeldingEverySpotCompletesAndTheStateComesBack) {
    HcL8Welding* welder = MakeWelder();
    inventory.selected = HcL8Welding::kBurnerItem;
    Drag(welder, 50.0f, 100.0f, 250.0f, 100.0f);
    EXPECT_EQ(welder->GetWeldedCount(), 2);
    welder->SaveStateVariable();
    EXPECT_EQ(SavedText(), "i\t110");
    EXPECT_FALSE(Record().HasEvent("welding_complete"));

    // Left and entered again: the welds stay, the marks and flame are new.
    welder->OnLeave();
    welder->OnEnter();
    EXPECT_EQ(welder->GetWeldedCount(), 2);
    EXPECT_FALSE(welder->IsDone());
    EXPECT_EQ(welder->GetMarkPoolSize(), static_cast<size_t>(HcL8Welding::kPoolSize));
    Drag(welder, 300.0f, 250.0f, 300.0f, 320.0f);
    EXPECT_TRUE(welder->IsDone());
    EXPECT_TRUE(Record().HasEvent("welding_complete"));
    EXPECT_EQ(welder->GetFlame(), nullptr);
    EXPECT_EQ(SavedText(), "i\t111");
    delete welder;

    // A rebuilt puzzle reads it back done and raises nothing more.
    Record().RemoveEvent("welding_complete");
    HcL8Welding* again = MakeWelder();
    EXPECT_TRUE(again->IsDone());
    Wait(again, 0.2f);
    EXPECT_FALSE(Record().HasEvent("welding_complete"));
}

TEST_F(WeldingPuzzleTest, AStateWithASpotLeftKeepsThePuzzleOpen) {
    Record().m_variables["__hc_l8_welding_state"] = "i\t101";
    HcL8Welding* welder = MakeWelder();
    EXPECT_EQ(welder->GetWeldedCount(), 2);
    EXPECT_FALSE(welder->IsDone());
}

}  // namespace
