// The mini-game form over a game screen's location: its appear fade follows
// the location's fade curve (clear while the view zooms into the location),
// and it keeps its place in front of the location's camera.

#include "game/minigames/HardcodeForm.h"

#include "engine/resources/ResourceManager.h"
#include "engine/scene/ObjectManager.h"
#include "game/logic/GameLogic.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/LocationForm.h"
#include "tests/game/logic/LobbyScreen.h"
#include "tests/game/minigames/TinyMinigame.h"
#include "tests/game/script/ScriptTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

constexpr float kFrame = 0.05f;

class HardcodeFormScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_models.WriteFile(std::string(kTinyMinigameName) + ".rscene", kTinyMinigameModel);
        GetResourceManager()->AddFile(m_models.Path());
        game = MakeLobbyScreen(m_folder, world.profile);
        location = game->GetLocationForm();
        ASSERT_NE(location, nullptr);
        form = new cTinyMinigame(kTinyMinigameName, location);
    }
    void TearDown() override {
        // The fade curve is shared by every location: leave the plain one.
        if (location)
            location->ResetCamera();
        delete form;
        TearDownLobbyScreen(m_folder);
        GetResourceManager()->RemoveFile(m_models.Path());
    }
    float FadeAlpha() const { return form->GetFadeVisual().GetColour().a; }

    cFakeScriptWorld world;
    GameMainForm* game = nullptr;
    cLocationForm* location = nullptr;
    cTinyMinigame* form = nullptr;

private:
    cTempFolder m_folder;
    cTempFolder m_models;
};

TEST_F(HardcodeFormScreenTest, TheAppearFadeFollowsTheLocationsFadeCurve) {
    struct Case {
        bool zoomingIn;
        float alphas[3];  // after each of the first three frames
    };
    // The plain curve fades in evenly over the fade's 0.2 s; while the view
    // zooms into the location the curve holds at 0 for 0.8 s, so the form
    // stays clear through its fade and shows whole when it starts working.
    const Case kCases[] = {{false, {0.25f, 0.5f, 0.75f}}, {true, {0.0f, 0.0f, 0.0f}}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.zoomingIn ? "zooming in" : "plain");
        location->ResetCamera();
        if (c.zoomingIn) {
            location->GetLogic().SetLastClicked(location->GetSceneRoot());
            location->StartZoomTransition();
        }
        form->Show();
        ASSERT_EQ(form->GetState(), gfsAppear);
        for (float alpha : c.alphas) {
            form->Update(kFrame);
            EXPECT_EQ(form->GetState(), gfsAppear);
            EXPECT_NEAR(FadeAlpha(), alpha, 1e-4f);
            EXPECT_FLOAT_EQ(form->GetTransform().GetLocalColor().a, 1.0f);
        }
        form->Update(kFrame);
        form->Update(kFrame);
        EXPECT_EQ(form->GetState(), gfsWorking);
        EXPECT_FLOAT_EQ(FadeAlpha(), 1.0f);
        form->Close();
        for (int i = 0; i < 10; ++i)
            form->Update(kFrame);
    }
}

TEST_F(HardcodeFormScreenTest, ItStandsInFrontOfTheCameraWithThePlacementTakenAfterTheCamerasInverse) {
    // A view whose depth is shifted: the placement flattens that shift with
    // the form, so the form stays just in front of the location instead of
    // moving by the whole shift.
    cLocationCamera& camera = location->GetCamera();
    camera.SetViewRect(cBox(cVector3(-512.0f, -384.0f, 40.0f), cVector3(512.0f, 384.0f, 40.0f)));
    camera.Update(0.0f);
    const cVector3 shift = camera.GetInverseViewMatrix().GetTranslation();
    ASSERT_NE(shift.z, 0.0f);
    form->Update(kFrame);
    const cVector3 at = form->GetTransform().GetLocalMatrix().GetTranslation();
    EXPECT_NEAR(at.x, shift.x, 1e-3f);
    EXPECT_NEAR(at.y, shift.y, 1e-3f);
    EXPECT_NEAR(at.z, shift.z * cHardcodeForm::kPlacementDepthScale + cHardcodeForm::kPlacementDepth, 1e-3f);
}

}  // namespace
