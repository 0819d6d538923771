// The post-effect object types, which the type registry offers only while
// the effect path is on: the test turns the path on for its own object
// manager (the program never does) and checks what the registry offers, and
// how a motion-blur object samples the velocity of a keyframe clip.

#include "core/Singleton.h"
#include "engine/graphics/EffectPath.h"
#include "engine/graphics/Graphics.h"
#include "engine/model/GSceneResource.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/CameraObject.h"
#include "engine/scene/FactoryRegistry.h"
#include "engine/scene/GameMotionBlur.h"
#include "engine/scene/GamePostEffect.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/RenderList.h"
#include "platform/gpu/RecordingBackend.h"
#include "tests/engine/scene/SceneTestUtil.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/scene_writer/SceneWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// x from 0 to 30 in one second.
constexpr const char* kSlideKeys = R"(
animation slide
  key 0 position=0,0,0
  key 1 position=30,0,0
end
)";

constexpr const char* kPostEffectScreen = R"(<screen>
  <posteffect name="fx" effect="pe_hblur, pe_vblur,pe_sepia"/>
  <motionblur name="moving" motion="keys.slide">
    <add_motion name="go" first="0" last="1" length="1"/>
  </motionblur>
  <motionblur name="still"/>
</screen>)";

class PostEffectTypesTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGSceneResourceType();
        std::string error;
        const std::vector<uint8_t> bytes = BuildSceneFromText(kSlideKeys, &error);
        ASSERT_FALSE(bytes.empty()) << error;
        m_folder.WriteFile("keys.gscene", std::string(bytes.begin(), bytes.end()));
        GetResourceManager()->AddFile(m_folder.Path());
        m_model = CompileText(kPostEffectScreen, "screen");
        ASSERT_NE(m_model, nullptr);
    }
    void TearDown() override {
        if (cObjectManager::IsCreated())
            delete cObjectManager::Instance();
        SetEffectPathOn(false);
        GetResourceManager()->RemoveFile(m_folder.Path());
    }

    // A new manager, made while the effect path is as given, and the screen
    // built under its root.
    cGameObject* BuildScreen(bool effectPathOn) {
        if (cObjectManager::IsCreated())
            delete cObjectManager::Instance();
        SetEffectPathOn(effectPathOn);
        cObjectManager* manager = GetObjectManager();
        return manager->CreateObjectFromNode(m_model->GetRootNode(), manager->GetRoot());
    }

    cTempFolder m_folder;
    std::unique_ptr<cSceneModel> m_model;
};

TEST_F(PostEffectTypesTest, TheRegistryOffersThePostEffectsOnlyWithTheEffectPath) {
    for (bool on : {false, true}) {
        cLogCapture log;
        cGameObject* screen = BuildScreen(on);
        ASSERT_NE(screen, nullptr);
        const cFactoryRegistry& registry = GetObjectManager()->GetRegistry();
        for (const char* type : {"posteffect", "motionblur"}) {
            EXPECT_EQ(registry.FindIndex(type) >= 0, on)
                << type << (on ? " with" : " without") << " the path";
            cGameObject* object =
                screen->GetNode().FindByPath(type == std::string("posteffect") ? "fx" : "still");
            if (!on) {
                EXPECT_EQ(object, nullptr) << "a " << type << " node builds nothing without the path";
                continue;
            }
            ASSERT_NE(object, nullptr) << type;
            EXPECT_STREQ(object->GetTypeName(), type);
        }
        if (on) {
            // The effect list keeps the names a post effect answers to.
            auto* fx = dynamic_cast<cGamePostEffect*>(screen->GetNode().FindByPath("fx"));
            ASSERT_NE(fx, nullptr);
            EXPECT_EQ(fx->GetPostEffectVisual().GetEffects(),
                      (std::vector<std::string>{"pe_hblur", "pe_vblur"}));
            EXPECT_TRUE(log.Contains("post effect \"pe_sepia\" is unknown"));
        }
    }
}

TEST_F(PostEffectTypesTest, AMotionBlurSamplesTheVelocityOfItsKeyframeClip) {
    cGameObject* screen = BuildScreen(true);
    ASSERT_NE(screen, nullptr);
    auto* moving = dynamic_cast<cGameMotionBlur*>(screen->GetNode().FindByPath("moving"));
    auto* still = dynamic_cast<cGameMotionBlur*>(screen->GetNode().FindByPath("still"));
    ASSERT_NE(moving, nullptr);
    ASSERT_NE(still, nullptr);
    moving->GetKeyframeAnimator().Play("go");

    // Frames of 0.02 s: a sample every other frame, 0.04 s apart (the timer
    // overshoots 0.03 s by 0.01 s). The clip moves 30 units a second.
    // frame: velocity x, smoothed x after it; whether the visual was enabled.
    struct sStep {
        int frame;
        float velocity;
        float smoothed;
        bool enabled;
    };
    const sStep kSteps[] = {
        {1, 0.0f, 0.0f, false},    // the first sample has nothing to compare
        {2, 0.0f, 0.0f, false},    // between samples
        {3, 30.0f, 15.0f, false},  // the second sample gives the velocity
        {4, 30.0f, 15.0f, true},   // the visual follows at the next update
        {5, 30.0f, 22.5f, true},   // smoothing halves the distance each sample
    };
    cObjectManager* manager = GetObjectManager();
    int frame = 0;
    for (const sStep& step : kSteps) {
        while (frame < step.frame) {
            manager->Update(0.02f);
            ++frame;
        }
        EXPECT_NEAR(moving->GetVelocity().x, step.velocity, 0.05f) << "frame " << step.frame;
        EXPECT_NEAR(moving->GetSmoothedVelocity().x, step.smoothed, 0.05f) << "frame " << step.frame;
        EXPECT_EQ(moving->GetVelocity().y, 0.0f);
        EXPECT_EQ(moving->GetPostEffectVisual().IsEnabled(), step.enabled) << "frame " << step.frame;
        EXPECT_EQ(still->GetVelocity().Length(), 0.0f) << "frame " << step.frame;
        EXPECT_FALSE(still->GetPostEffectVisual().IsEnabled()) << "an object that does not move never blurs";
    }

    // Collecting hands the effect the smoothed velocity, scaled, with w 1.
    RenderList list;
    cViewTransform* camera = nullptr;
    moving->CollectRenderables(list, camera);
    const float* parameter = moving->GetVelocityParameter();
    EXPECT_NEAR(parameter[0], 22.5f * cGameMotionBlur::kVelocityScale, 1e-6f);
    EXPECT_EQ(parameter[1], 0.0f);
    EXPECT_EQ(parameter[2], 0.0f);
    EXPECT_EQ(parameter[3], 1.0f);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].camera, &manager->GetCameraObject()->GetView()) << "drawn under the manager's camera";
}

TEST_F(PostEffectTypesTest, APostEffectTakesTheDrawingUntilItsTurnAndGivesTheTargetBack) {
    cGraphics* graphics = GetGraphics();
    graphics->OverrideDesktop(1920, 1080, sIntRect{0, 0, 1920, 1040});
    cVideoSettings settings;
    settings.window = true;
    ASSERT_TRUE(graphics->CreateDeviceWithBackend(settings, std::make_unique<cRecordingBackend>()));
    cGameObject* screen = BuildScreen(true);
    ASSERT_NE(screen, nullptr);
    auto* fx = dynamic_cast<cGamePostEffect*>(screen->GetNode().FindByPath("fx"));
    ASSERT_NE(fx, nullptr);
    UpdateWorldAll(screen);

    // Collected: its target is pushed; drawn: it is popped again.
    RenderList list;
    cViewTransform* camera = nullptr;
    fx->CollectRenderables(list, camera);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(graphics->GetRenderTargetDepth(), 1u);
    // A second walk before the draw keeps the one picture.
    fx->CollectRenderables(list, camera);
    EXPECT_EQ(graphics->GetRenderTargetDepth(), 1u);
    fx->Render();
    EXPECT_EQ(graphics->GetRenderTargetDepth(), 0u);
    fx->Render();
    EXPECT_EQ(graphics->GetRenderTargetDepth(), 0u) << "nothing of another's is popped";

    // An invisible one is not drawn, so it must not push.
    fx->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 0.0f);
    UpdateWorldAll(screen);
    list.clear();
    fx->CollectRenderables(list, camera);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(graphics->GetRenderTargetDepth(), 0u);

    delete cObjectManager::Instance();
    SingletoneBase::DestroyAll();
}

}  // namespace
