/*
 * Plays a colouring picture through the form's own calls: take a brush, dip it with a pencil,
 * start a stroke over an area, then update so that the stroke ends. The end of a stroke is what
 * gives an area its colour, so checks on colours, error marks and the solved state come after an
 * update. Once the painted count reaches the number of areas, the picture is either solved, and
 * won after a delay, or its wrong areas are marked. Areas and pencils are addressed by index, so
 * the tests depend on the order in which the form binds them.
 */
#include "game/minigames/ColoringMinigame.h"

#include "engine/scene/ObjectManager.h"
#include "game/state/GameStatistics.h"
#include "tests/game/minigames/MinigameFormTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kColoringName = "vx_l3_1_minigame";

// The six pencils (purple without its colour, brown see-through), the
// areas red_1, red_2, blue_1, green_1 (green_3 is cut off by the missing
// green_2) and the error marks of red_1, red_2 and blue_1; the canvas and
// both brushes with their tips.
std::string ColoringModel() {
    // Both brushes have a child named "paint", so a tip can only be told apart through its brush.
    // The hand brush has a position of its own to return to when it is put down.
    return R"(<scene>
        <object name="red" pencil_color="1 0.8 0.2 0.1"/>
        <object name="blue" pencil_color="1 0.1 0.2 0.9"/>
        <object name="yellow" pencil_color="1 0.9 0.9 0.1"/>
        <object name="green" pencil_color="0.5 0.1 0.7"/>
        <object name="purple"/>
        <object name="brown" pencil_color="0 0.5 0.3 0.1"/>
        <object name="canvas">
            <object name="red_1"/><object name="red_2"/><object name="blue_1"/>
            <object name="green_1"/><object name="green_3"/>
            <object name="n_red_1"/><object name="n_red_2"/><object name="n_blue_1"/>
        </object>
        <object name="brush"><object name="paint"/></object>
        <object name="bruch_draws" local="1 0 0  0 1 0  0 0 1  40 50 60"><object name="paint"/></object>
    </scene>)";
}

// The values are the form's pencil indices, in the order of the pencils in the model above, and
// must change together with it.
enum eColour { kRed, kBlue, kYellow, kGreen, kPurple, kBrown };

class ColoringMinigameTest : public cMinigameFormTest<cColoringMinigame> {
protected:
    void SetUp() override {
        VaultLocationTest::SetUp();
        MakeForm(kColoringName, ColoringModel());
    }
    // Brush in hand dipped into the colour, then a stroke over the area,
    // settled by a frame.
    bool Paint(int area, int colour) {
        // A pencil is refused without a brush in hand, so the brush comes first. It may be needed
        // again later, since solving the picture puts the brush down.
        if (!form->IsBrushInHand())
            form->TakeBrush(cColoringMinigame::kNoColour);
        form->ChoosePencil(colour);
        // Tells whether the stroke was accepted, not what it left behind: a see-through colour
        // gives true and still leaves the area unpainted.
        const bool painted = form->PaintArea(area);
        form->Update(0.05f);
        return painted;
    }
    // Goes through the named brush first, because a search for "paint" from the root could find
    // the other brush's tip.
    cColor TipColour(const char* brush) const {
        return form->GetNode()
            .FindDescendant(brush)
            ->GetNode()
            .FindChild("paint")
            ->GetTransform()
            .GetLocalColor();
    }
};

TEST_F(ColoringMinigameTest, BindsThePencilColoursAndTheAreasOfEachColourUpToTheFirstMissingNumber) {
    ASSERT_EQ(form->GetAreaCount(), 4);
    const struct {
        const char* name;
        int own;
        bool mark;
    } kAreas[] = {
        {"red_1", kRed, true}, {"red_2", kRed, true}, {"blue_1", kBlue, true}, {"green_1", kGreen, false}};
    // Areas are grouped by pencil order and then by number, which gives the indices used in the
    // other tests: 0 red_1, 1 red_2, 2 blue_1, 3 green_1.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(form->GetArea(i)->GetName(), kAreas[i].name);
        EXPECT_EQ(form->GetAreaOwnColour(i), kAreas[i].own);
        EXPECT_EQ(form->GetAreaColour(i), cColoringMinigame::kNoColour);
        // A mark belongs to the area whose name follows its "n_"; green_1 has none, so its mark is
        // null.
        EXPECT_EQ(form->GetErrorMark(i) != nullptr, kAreas[i].mark) << kAreas[i].name;
    }
    // Alpha first, then red, green, blue; a missing number stays 1.
    const cColor red = form->GetPencilColour(kRed);
    EXPECT_FLOAT_EQ(red.a, 1.0f);
    EXPECT_FLOAT_EQ(red.r, 0.8f);
    EXPECT_FLOAT_EQ(red.g, 0.2f);
    EXPECT_FLOAT_EQ(red.b, 0.1f);
    // Green lists only "0.5 0.1 0.7", which fills alpha, red and green and leaves blue at 1.
    EXPECT_FLOAT_EQ(form->GetPencilColour(kGreen).a, 0.5f);
    EXPECT_FLOAT_EQ(form->GetPencilColour(kGreen).b, 1.0f);
    EXPECT_EQ(form->GetPencilColour(kPurple).r, 1.0f);
    // Until a brush is taken, the hand brush is hidden and the tip of the resting one is fully
    // see-through.
    EXPECT_FALSE(form->GetNode().FindDescendant("bruch_draws")->IsVisible());
    EXPECT_EQ(TipColour("brush").a, 0.0f);
}

TEST_F(ColoringMinigameTest, ACleanBrushPaintsNothingAndAPencilDipsTheBrushInHand) {
    EXPECT_FALSE(form->ChoosePencil(kRed)) << "no brush in hand";
    form->TakeBrush(cColoringMinigame::kNoColour);
    EXPECT_TRUE(form->IsBrushInHand());
    EXPECT_FALSE(form->GetBrush()->IsVisible());
    EXPECT_FALSE(form->PaintArea(0)) << "a clean brush";
    ASSERT_TRUE(form->ChoosePencil(kBlue));
    EXPECT_EQ(form->GetSelectedColour(), kBlue);
    EXPECT_FLOAT_EQ(TipColour("bruch_draws").b, 0.9f);
    // The resting brush is hidden at this point but gets the colour too, so both tips match when
    // it is shown again.
    EXPECT_FLOAT_EQ(TipColour("brush").b, 0.9f);

    // Put down, the hand brush goes back to rest; taken again, it still
    // carries the colour chosen last.
    form->PutBrushDown();
    EXPECT_TRUE(form->GetBrush()->IsVisible());
    EXPECT_EQ(form->GetNode().FindDescendant("bruch_draws")->GetTransform().GetLocalMatrix().GetTranslation(),
              cVector3(40.0f, 50.0f, 60.0f));
    // The colour is still selected, but without a brush in hand it paints nothing.
    EXPECT_FALSE(form->PaintArea(0));
    form->TakeBrush(form->GetSelectedColour());
    EXPECT_TRUE(form->PaintArea(2));
}

TEST_F(ColoringMinigameTest, AnAreaTakesAStrokeOnlyInANewColourAndNotWhileItsStrokeRuns) {
    form->TakeBrush(cColoringMinigame::kNoColour);
    ASSERT_TRUE(form->ChoosePencil(kBlue));
    ASSERT_TRUE(form->PaintArea(0));
    EXPECT_TRUE(form->IsAreaPainting(0));
    // The count rises as the stroke starts, before the area has its colour.
    EXPECT_EQ(form->GetPaintedCount(), 1);
    ASSERT_TRUE(form->ChoosePencil(kRed));
    EXPECT_FALSE(form->PaintArea(0)) << "still painting";
    form->Update(0.05f);
    EXPECT_FALSE(form->IsAreaPainting(0));
    // The stroke keeps the colour it started with: red was chosen while it ran, yet the area ends
    // up blue.
    EXPECT_EQ(form->GetAreaColour(0), kBlue);
    EXPECT_FLOAT_EQ(form->GetArea(0)->GetTransform().GetLocalColor().b, 0.9f);
    EXPECT_TRUE(form->PaintArea(0));
    form->Update(0.05f);
    EXPECT_FALSE(form->PaintArea(0)) << "the colour it has";
    EXPECT_EQ(form->GetPaintedCount(), 1) << "a repaint counts once";
}

TEST_F(ColoringMinigameTest, ErrorsShowOnceAllArePaintedAndARepaintShowsOnlyTheRemainingOnes) {
    ASSERT_TRUE(Paint(0, kBlue));
    ASSERT_TRUE(Paint(1, kRed));
    ASSERT_TRUE(Paint(2, kRed));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(form->IsErrorShown(i)) << "shown before every area was painted";
    EXPECT_FALSE(form->WasErrorRemarkMade());
    // This is the fourth area of four, so the errors appear now: red_1 is blue and blue_1 is red,
    // while red_2 and green_1 are right.
    ASSERT_TRUE(Paint(3, kGreen));
    EXPECT_TRUE(form->IsErrorShown(0));
    EXPECT_FALSE(form->IsErrorShown(1));
    EXPECT_TRUE(form->IsErrorShown(2));
    EXPECT_FALSE(form->IsErrorShown(3)) << "an area without a mark";
    EXPECT_TRUE(form->WasErrorRemarkMade());
    // The mark of red_1 goes out with its own colour, and blue_1 stays marked because it is still
    // red.
    ASSERT_TRUE(Paint(0, kRed));
    EXPECT_FALSE(form->IsErrorShown(0));
    EXPECT_TRUE(form->IsErrorShown(2));
    EXPECT_FALSE(form->IsSolved());
}

TEST_F(ColoringMinigameTest, EveryAreaInItsOwnColourWinsAfterTheDelayFromTheStartingPicture) {
    const int32_t before = GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon);
    const int kColours[] = {kRed, kRed, kBlue, kGreen};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Paint(i, kColours[i])) << i;
    EXPECT_TRUE(form->IsSolved());
    EXPECT_FALSE(form->WasErrorRemarkMade());
    EXPECT_FALSE(form->IsBrushInHand()) << "the brush is put down";
    EXPECT_EQ(form->GetSelectedColour(), cColoringMinigame::kNoColour);
    // The picture was solved in the update inside the last Paint, so the delay runs from there.
    // The two updates together exceed it by 0.05 seconds.
    form->Update(cColoringMinigame::kWinDelay / 2.0f);
    EXPECT_TRUE(form->GetResult().empty()) << "won before the delay";
    form->Update(cColoringMinigame::kWinDelay / 2.0f + 0.05f);
    EXPECT_EQ(form->GetResult(), cHardcodeForm::kWinResult);
    // Compared with the value read at the start, so the test does not depend on the counter being
    // zero.
    EXPECT_EQ(GetGameStatistics()->GetData().Get(eStatCounter::MinigamesWon), before + 1);
}

TEST_F(ColoringMinigameTest, AStrokeThatEndsSeeThroughLeavesTheAreaUnpaintedAndUncounted) {
    // Brown has alpha 0, so the stroke is accepted and runs, but leaves nothing to see.
    ASSERT_TRUE(Paint(3, kBrown));
    EXPECT_EQ(form->GetAreaColour(3), cColoringMinigame::kNoColour);
    // The one added when the stroke began has been taken back.
    EXPECT_EQ(form->GetPaintedCount(), 0);
    // The count stays true: painting the rest still shows the errors.
    ASSERT_TRUE(Paint(0, kBlue));
    ASSERT_TRUE(Paint(1, kRed));
    ASSERT_TRUE(Paint(2, kBlue));
    // Three areas are painted here. Had the brown stroke still counted, the total would be four
    // and the mark of red_1 would already show.
    EXPECT_FALSE(form->IsErrorShown(0));
    ASSERT_TRUE(Paint(3, kRed));
    EXPECT_EQ(form->GetPaintedCount(), 4);
    EXPECT_TRUE(form->IsErrorShown(0));
}

TEST_F(ColoringMinigameTest, ASkipLeavesThePictureAsItIs) {
    ASSERT_TRUE(Paint(0, kBlue));
    form->Skip();
    EXPECT_EQ(form->GetResult(), cHardcodeForm::kWinResult);
    // The area keeps its wrong blue: a skip gives the win result without putting the picture
    // right.
    EXPECT_EQ(form->GetAreaColour(0), kBlue);
}

}  // namespace
