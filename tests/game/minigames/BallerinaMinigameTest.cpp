/*
 * Plays the ballerina puzzle through its form: a model of bare objects is built as text, the form
 * is opened on it, and clicks on two figures swap their places. A swap takes time, so after the
 * second click the form has to be updated until the glide ends before the next click counts. The
 * cases cover a full solution from the fixed scramble, clicks that only change the selection, and
 * a board whose figure count does not fit the scramble.
 */
#include "game/minigames/BallerinaMinigame.h"

#include "engine/resources/ResourceManager.h"
#include "engine/scene/ObjectManager.h"
#include "game/state/GameStatistics.h"
#include "tests/game/minigames/MinigameFormTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kBallerinaName = "l2_2_minigame_balerine";

// Figures and places on bare objects in a row, figure N on place N at
// x = 100 N; the places come before the figures in child order.
std::string BallerinaModel(int figures) {
    std::string model = "<scene>";
    for (int n = 1; n <= figures; ++n)
        model += "<object name=\"place_" + std::to_string(n) + "\" local=\"1 0 0  0 1 0  0 0 1  " +
                 std::to_string(100 * n) + " 0 -100\"/>";
    for (int n = 1; n <= figures; ++n) {
        const std::string id = std::to_string(n);
        model += "<object name=\"b_" + id + "\" local=\"1 0 0  0 1 0  0 0 1  " + std::to_string(100 * n) +
                 " 0 -100\"><object name=\"body\"/><object name=\"light_" + id + "\"/></object>";
    }
    return model + "</scene>";
}

class BallerinaMinigameTest : public cMinigameFormTest<cBallerinaMinigame> {
protected:
    void Open(int figures) { MakeForm(kBallerinaName, BallerinaModel(figures)); }
    void FinishSwap() {
        // At most 20 steps of 0.05, one second in all, so a swap that does not end fails the check
        // below instead of hanging the run.
        for (int i = 0; i < 20 && form->IsSwapping(); ++i)
            form->Update(0.05f);
        ASSERT_FALSE(form->IsSwapping());
    }
    // Character i is the place under figure i, counted from 0: "74562183" puts the first figure on
    // place 7 and the second on place 4.
    std::string Places() const {
        std::string places;
        for (int i = 0; i < form->GetFigureCount(); ++i)
            places += form->GetPlaceIdOf(i);
        return places;
    }
    bool LightShown(int slot) const {
        return form->GetNode()
            .FindChild("b_" + std::to_string(slot + 1))
            ->GetNode()
            .FindChild("light_" + std::to_string(slot + 1))
            ->IsVisible();
    }
    // Element 12 holds the x of the translation, the 100 N that the model gives right after the
    // nine axis values.
    float FigureX(int slot) const {
        return form->GetNode()
            .FindChild("b_" + std::to_string(slot + 1))
            ->GetTransform()
            .GetLocalMatrix()
            .m[12];
    }
};

TEST_F(BallerinaMinigameTest, TheFiguresStartOnTheFixedScrambleAndSwapsByPlaceSolveIt) {
    cLogCapture log;
    Open(8);
    ASSERT_TRUE(form->IsScrambled());
    EXPECT_EQ(Places(), "74562183");
    EXPECT_FLOAT_EQ(FigureX(0), 700.0f) << "a scrambled figure stands on its place";
    EXPECT_FALSE(form->IsSolved());
    const int32_t before = GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon);

    // Each figure in turn swapped with the one on its place.
    int swaps = 0;
    for (int i = 0; i < 8; ++i) {
        const std::string own = form->GetFigureId(i);
        // The holder is looked up afresh in each round, as a swap changes who stands where. In the
        // first round place 1 is held by the sixth figure, so slots 0 and 5 swap and the row
        // becomes 14562783.
        int holder = 0;
        while (form->GetPlaceIdOf(holder) != own)
            ++holder;
        // The seventh swap puts the last two figures right, so the eighth round finds its figure
        // at home and skips.
        if (holder == i)
            continue;
        ASSERT_TRUE(form->ClickFigure(i));
        EXPECT_TRUE(LightShown(i));
        ASSERT_TRUE(form->ClickFigure(holder));
        EXPECT_FALSE(LightShown(i));
        EXPECT_TRUE(form->IsSwapping());
        EXPECT_FALSE(form->ClickFigure(holder)) << "no click while they glide";
        // The ASSERT inside the helper leaves only the helper; this wrapper ends the test as well.
        ASSERT_NO_FATAL_FAILURE(FinishSwap());
        EXPECT_FLOAT_EQ(FigureX(i), 100.0f * static_cast<float>(i + 1));
        ++swaps;
        EXPECT_EQ(form->IsWon(), i == 6) << "won only once the last swap ended";
    }
    EXPECT_EQ(swaps, 7);
    EXPECT_EQ(Places(), "12345678");
    EXPECT_TRUE(form->IsWon());
    EXPECT_EQ(GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon), before + 1);
    EXPECT_FALSE(form->ClickFigure(0)) << "a solved board takes no clicks";
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(BallerinaMinigameTest, ClicksThatSelectAndDropWithoutSwapping) {
    Open(8);
    // Each row: the figure clicked (-1 beside them), whether it was taken,
    // the selection after it.
    const struct {
        int click;
        bool taken;
        int selected;
    } kClicks[] = {
        {-1, false, -1},                  // nothing selected: nothing happens
        {2, true, 2},                     // selects
        {2, true, -1},                    // the same figure again drops it
        {4, true, 4},    {-1, true, -1},  // beside every figure drops it
    };
    // The rows run on one form, so each starts from the selection that the row before it left.
    for (const auto& c : kClicks) {
        EXPECT_EQ(form->ClickFigure(c.click), c.taken) << c.click;
        EXPECT_EQ(form->GetSelected(), c.selected) << c.click;
        EXPECT_FALSE(form->IsSwapping());
    }
    EXPECT_FALSE(LightShown(2));
    EXPECT_FALSE(LightShown(4));
    EXPECT_EQ(Places(), "74562183");
}

TEST_F(BallerinaMinigameTest, ABoardOfAnotherCountIsReportedAndLeftUnscrambledButCanBeSkipped) {
    cLogCapture log;
    Open(6);
    EXPECT_FALSE(form->IsScrambled());
    EXPECT_EQ(log.CountLines("the scramble needs 8"), 1);
    // Without the scramble figure N stays on place N, where the model put it.
    EXPECT_EQ(Places(), "123456");
    form->Skip();
    EXPECT_EQ(form->GetResult(), cHardcodeForm::kWinResult);
}

}  // namespace
