// The screen fade on a real GL context (SDL's offscreen driver on Mesa),
// read back pixel by pixel: the screen that is left is captured once and
// fades out over the screen that replaces it; the steps the navigator and
// the game screen wait on; models without a render target and custom ones.

#include "game/screens/ScreenFade.h"

#include "engine/widgets/GameForm.h"
#include "engine/scene/PictureVisual.h"
#include "engine/scene/RenderTargetObject.h"
#include "engine/scene/SceneResource.h"
#include "tests/engine/scene/SceneGlTest.h"
#include "tests/engine/scene/VisualObject.h"
#include "tests/support/GlLeakCheckOff.h"

#include <gtest/gtest.h>

namespace {

// "old" fills the left half of the 64 x 64 window, "new" the right half;
// "fade" takes an alpha from 1 to 0 in one second.
constexpr const char* kShapes =
    "quad old texture=white at=0,0,0 size=32,64\n"
    "quad new texture=white at=32,0,0 size=32,64\n"
    "animation fade\n"
    "  key 0 colour=1,1,1,1\n"
    "  key 1 colour=1,1,1,0\n"
    "end\n";

constexpr const char* kFadeModel = R"(<scene>
  <object name="rt_screen_fade" motion="shapes.fade">
    <add_motion name="rt_effect" first="0" last="1" length="1"/>
    <render_target name="rt"><object name="target"/></render_target>
  </object>
</scene>)";

// A fade whose effect runs half as long, and one without a render target.
constexpr const char* kShortFadeModel = R"(<scene>
  <object name="short_fade" motion="shapes.fade">
    <add_motion name="rt_effect" first="0" last="1" length="0.5"/>
    <render_target name="rt"><object name="target"/></render_target>
  </object>
</scene>)";
constexpr const char* kBrokenFadeModel = R"(<scene>
  <object name="broken_fade"><object name="rt"/></object>
</scene>)";

using PictureObject = cVisualObject<cPictureVisual>;

constexpr sRgb kBlack{0, 0, 0};
constexpr sRgb kWhite{255, 255, 255};
constexpr sRgb kHalf{128, 128, 128};

class ScreenFadeGlTest : public cSceneGlTest {
protected:
    ScreenFadeGlTest() : cSceneGlTest("screen_fade_gl_test") {}

    void AddScenes(cModelSceneFolder& scenes) override {
        RegisterSceneResourceType();
        scenes.AddScene("shapes", kShapes);
        const tBytes white = EncodeBmp24(4, 4, [](uint32_t, uint32_t) { return 0xFFFFFFu; });
        scenes.AddFile("white.bmp", std::string(white.begin(), white.end()));
        scenes.AddFile("rt_screen_fade.rscene", kFadeModel);
        scenes.AddFile("short_fade.rscene", kShortFadeModel);
        scenes.AddFile("broken_fade.rscene", kBrokenFadeModel);
    }

    void TearDown() override {
        if (cScreenFade::IsCreated())
            delete cScreenFade::Instance();
        cSceneGlTest::TearDown();
    }

    // A screen form under the camera showing the picture "old".
    cGameForm* MakeScreen() {
        cGameObject* camera = GetObjectManager()->GetCamera();
        auto* form = new cGameForm("screen", camera);
        form->GetProperties().SetVisible(true);
        auto* old = new PictureObject("old", form);
        old->SetModel("shapes.old");
        auto* fresh = new PictureObject("new", form);
        fresh->SetModel("shapes.new");
        fresh->GetProperties().SetVisible(false);
        return form;
    }

    // The screen changes: "old" goes, "new" comes.
    static void ChangeScreen(cGameForm* form) {
        form->GetNode().FindChild("old")->GetProperties().SetVisible(false);
        form->GetNode().FindChild("new")->GetProperties().SetVisible(true);
    }

    // One frame as the game runs it: the tree, the fade's step, the draw.
    static void Frame(cScreenFade* fade, float dt) {
        GetObjectManager()->Update(dt);
        fade->Update();
        DrawFrame();
    }

    static void ExpectHalves(const sRgb& left, const sRgb& right, const char* when) {
        SCOPED_TRACE(when);
        ExpectRgb(Pixel(16, 32), left, "left half");
        ExpectRgb(Pixel(48, 32), right, "right half");
    }
};

}  // namespace

TEST_F(ScreenFadeGlTest, TheScreenLeftIsCapturedOnceAndFadesOutOverTheNewOne) {
    cScreenFade* fade = InstallScreenFade();
    EXPECT_EQ(&GetScreenTransition(), fade);
    ASSERT_NE(fade->GetFadeObject(), nullptr);
    EXPECT_FALSE(fade->GetFadeObject()->IsVisible());
    cGameForm* form = MakeScreen();
    cGameObject* camera = GetObjectManager()->GetCamera();
    Frame(fade, 0.0f);
    ExpectHalves(kWhite, kBlack, "before");

    fade->Begin(form);
    EXPECT_EQ(fade->GetStep(), cScreenFade::kCaptureAsked);
    EXPECT_FALSE(fade->IsIdle());
    EXPECT_FALSE(fade->IsCaptured());
    fade->Update();
    EXPECT_EQ(fade->GetStep(), cScreenFade::kCapturing);
    EXPECT_EQ(form->GetParent()->GetName(), "target") << "the form is drawn into the target";
    EXPECT_TRUE(fade->GetFadeObject()->IsVisible());
    EXPECT_FALSE(fade->IsCaptured());
    EXPECT_FALSE(fade->HasPicture()) << "not drawn yet";
    DrawFrame();
    ExpectHalves(kWhite, kBlack, "the capture");
    EXPECT_TRUE(fade->HasPicture()) << "the picture stands in front of the form from now on";

    fade->Update();
    EXPECT_EQ(fade->GetStep(), cScreenFade::kEffectPlaying);
    EXPECT_TRUE(fade->IsCaptured()) << "the old screen may go now";
    EXPECT_EQ(form->GetParent(), camera) << "the form is back in its place";

    // Half-way through the effect the old picture shows at half strength
    // over the new screen, which is not covered where the old one was empty.
    // (The layer takes its parent's colour as the tree's last world pass
    // left it: one frame later.)
    ChangeScreen(form);
    Frame(fade, 0.5f);
    Frame(fade, 0.0f);
    EXPECT_EQ(fade->GetStep(), cScreenFade::kEffectPlaying);
    ExpectHalves(kHalf, kWhite, "half-way");

    EXPECT_TRUE(fade->HasPicture());

    Frame(fade, 0.6f);
    EXPECT_TRUE(fade->IsIdle());
    EXPECT_FALSE(fade->HasPicture());
    EXPECT_FALSE(fade->GetFadeObject()->IsVisible());
    ExpectHalves(kBlack, kWhite, "after");
    EXPECT_EQ(GetGraphics()->GetRenderTargetDepth(), 0u);
}

TEST_F(ScreenFadeGlTest, ABeginWhileATransitionRunsOrWithoutAFormIsDropped) {
    cScreenFade* fade = InstallScreenFade();
    fade->Begin(nullptr);
    EXPECT_TRUE(fade->IsIdle());
    cGameForm* first = MakeScreen();
    auto* second = new cGameForm("second", GetObjectManager()->GetCamera());
    fade->Begin(first);
    fade->Begin(second);
    fade->Update();
    EXPECT_EQ(first->GetParent()->GetName(), "target");
    EXPECT_EQ(second->GetParent(), GetObjectManager()->GetCamera());
}

TEST_F(ScreenFadeGlTest, ACustomModelPlaysOnceAndAModelWithoutRenderTargetCuts) {
    cScreenFade* fade = InstallScreenFade();
    cGameObject* standard = fade->GetFadeObject();
    cGameForm* form = MakeScreen();

    // The custom fade's effect is over after half a second; then the
    // default is back and the custom tree goes.
    fade->BeginWithModel(form, "short_fade");
    EXPECT_EQ(fade->GetFadeObject()->GetName(), "short_fade");
    Frame(fade, 0.0f);
    Frame(fade, 0.0f);
    EXPECT_EQ(fade->GetStep(), cScreenFade::kEffectPlaying);
    Frame(fade, 0.6f);
    EXPECT_TRUE(fade->IsIdle());
    EXPECT_EQ(fade->GetFadeObject(), standard);

    // A model that names no render target: logged, and the change is a cut
    // (the game screen waiting for the capture goes on at once).
    fade->BeginWithModel(form, "broken_fade");
    EXPECT_TRUE(fade->IsIdle());
    EXPECT_TRUE(fade->IsCaptured());
    EXPECT_EQ(form->GetParent(), GetObjectManager()->GetCamera());
    EXPECT_EQ(fade->GetFadeObject(), standard);

    // A model that does not exist: the default fade plays.
    fade->BeginWithModel(form, "no_such_fade");
    EXPECT_EQ(fade->GetFadeObject(), standard);
    EXPECT_FALSE(fade->IsIdle());
}
