// A mini-game over the demo's hall, in the running game: the panel turns to
// its mini-game caption while it plays (risen, with the caption whole on the
// screen, also when it was lowered), the hint button skips it, and a won
// mini-game closes once the panel's end effect is far enough through, with
// the inventory panel back.
//
// The game runs in this process on the offscreen GL driver with the packed
// demo content of the build's bin/; time goes in fixed steps.

#include "engine/scene/GameObject.h"
#include "engine/scene/Visual.h"
#include "engine/text/TextMesh.h"
#include "game/logic/DiaryRole.h"
#include "game/logic/LocationForm.h"
#include "game/panel/GamePanel.h"
#include "game/panel/HintButton.h"
#include "tests/game/main/InventoryPlay.h"
#include "tests/game/minigames/TinyMinigame.h"

#include <gtest/gtest.h>

namespace {

// Long enough for the panel's cross-fade and the end effect.
constexpr float kMinigameSettleTime = 3.0f;

class MinigamePlayTest : public cInventoryPlay {
protected:
    void StartMinigame() {
        ASSERT_TRUE(StartPlay("minigame_play_test"));
        ASSERT_NO_FATAL_FAILURE(StartGameAt("hall"));
        // The location owns the form.
        form = new cTinyMinigame(kTinyMinigameName, Location());
        form->Show();
        Wait(0.5f);
        ASSERT_EQ(form->GetState(), gfsWorking);
        ASSERT_EQ(GetActiveMinigame(), form);
        EXPECT_EQ(GetGamePanel()->GetPanelType(), PANEL_TYPE_MINIGAME);
    }
    bool Closed() const { return form->GetState() != gfsAppear && form->GetState() != gfsWorking; }
    void ExpectInventoryPanelBack() {
        EXPECT_EQ(GetActiveMinigame(), nullptr);
        EXPECT_EQ(GetGamePanel()->GetPanelType(), PANEL_TYPE_INVENTORY);
    }

    cTinyMinigame* form = nullptr;
};

TEST_F(MinigamePlayTest, AMinigameOpenedUnderALoweredPanelRaisesItWithItsInstructionWholeOnTheScreen) {
    ASSERT_TRUE(StartPlay("minigame_play_test"));
    ASSERT_NO_FATAL_FAILURE(StartGameAt("hall"));
    cGamePanel* panel = GetGamePanel();
    panel->ShowPanel(false);
    Wait(1.0f);
    ASSERT_FALSE(panel->IsPanelShown());

    form = new cTinyMinigame(kTinyMinigameName, Location());
    form->Show();
    // The longest instruction of the demo's games.
    panel->SetMinigameText("minigames\\l7_5_minigame_house");
    Wait(kMinigameSettleTime);
    EXPECT_TRUE(panel->IsPanelShown()) << "the panel stays down: the instruction is off the screen";

    cGameObject* caption = panel->GetSubPanel(PANEL_TYPE_MINIGAME)->GetNode().FindChild("minigame");
    ASSERT_NE(caption, nullptr);
    DrawFrame();
    cVisual* text = caption->GetVisual();
    ASSERT_TRUE(text && text->GetTextMesh());
    const cBox& laidOut = text->GetTextMesh()->GetBounds();
    ASSERT_FALSE(laidOut.IsEmpty()) << "the caption shows no text";
    for (const cVector3& corner : {laidOut.m_min, laidOut.m_max}) {
        const sPixel at = ToScreen(caption, Vec3Transform(corner, text->GetMatrix()));
        EXPECT_GE(at.x, 0);
        EXPECT_LE(at.x, kPlayScreenWidth);
        EXPECT_GE(at.y, 0);
        EXPECT_LE(at.y, kPlayScreenHeight) << "the instruction runs past the screen's bottom edge";
    }
}

TEST_F(MinigamePlayTest, TheHintButtonSkipsTheMinigameAndThePanelComesBack) {
    ASSERT_NO_FATAL_FAILURE(StartMinigame());
    cHintButton* hint = GetGamePanel()->GetHintButton();
    ASSERT_NE(hint, nullptr);
    hint->FireClick();
    EXPECT_EQ(form->skips, 1);
    EXPECT_EQ(form->GetResult(), cHardcodeForm::kWinResult);
    ASSERT_TRUE(WaitUntil([this] { return Closed(); }, kMinigameSettleTime))
        << "the skipped mini-game never closed";
    ExpectInventoryPanelBack();
}

TEST_F(MinigamePlayTest, AWonMinigameClosesNoSoonerThanTheEndEffectAllows) {
    ASSERT_NO_FATAL_FAILURE(StartMinigame());
    form->Win();
    // The panel plays the demo's end effect ("end_effect"): the form waits
    // until it is three tenths through.
    cGamePanel* panel = GetGamePanel();
    bool closedEarly = false;
    const bool closed = WaitUntil(
        [&] {
            if (!Closed())
                return false;
            // The effect has gone on for at most a frame since the form closed.
            closedEarly = panel->IsEndEffectPlaying() &&
                          panel->GetEndEffectProgress() < cHardcodeForm::kEndEffectCloseProgress;
            return true;
        },
        kMinigameSettleTime);
    ASSERT_TRUE(closed) << "the won mini-game never closed";
    EXPECT_FALSE(closedEarly);
    ExpectInventoryPanelBack();
}

}  // namespace
