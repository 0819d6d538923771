// The mesh visual putting render targets on screen and the screen camera
// ("camera_screen") showing its subtree in an inset, on a real GL context
// (SDL's offscreen driver on Mesa), read back pixel by pixel.

#include "engine/graphics/RenderTargetStack.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/CameraExObject.h"
#include "engine/scene/CameraScreenObject.h"
#include "engine/scene/FactoryRegistry.h"
#include "engine/scene/MeshVisual.h"
#include "engine/scene/PictureVisual.h"
#include "tests/core/GeometryExpect.h"
#include "tests/engine/scene/SceneGlTest.h"
#include "tests/engine/scene/VisualObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr sRgb kNothing{0, 0, 0};

// All of the 8 x 8 pattern texture "door" (texel row 0 at the top):
// "screen": the inset's model, 32 x 16 from its object's origin (2:1);
// "corner": the quarter of the plane z = 0 above and left of the origin; a
// texel is 125 units, so all a camera here sees of it is texel (7, 7);
// "sheet": all of the plane around the origin, as far as any camera here sees;
// "spot": a 16 x 16 square from the origin, 2 units a texel.
constexpr const char* kScreens =
    "quad screen texture=door at=0,0,0 size=32,16\n"
    "quad corner texture=door at=-1000,0,0 size=1000,1000\n"
    "quad sheet texture=door at=-1000,-1000,0 size=2000,2000\n"
    "quad spot texture=door at=0,0,0 size=16,16\n";

using PictureObject = cVisualObject<cPictureVisual>;

class CameraScreenGlTest : public cSceneGlTest {
protected:
    CameraScreenGlTest() : cSceneGlTest("camera_screen_gl_test") {}
    void SetUp() override {
        cSceneGlTest::SetUp();
        if (HasFatalFailure())
            return;
        GetObjectManager()->GetRegistry().AddObjectType<cCameraScreenObject>("camera_screen");
    }
    void AddScenes(cModelSceneFolder& scenes) override {
        scenes.AddScene("screens", kScreens);
        scenes.AddTexture("door", 8, 8);
    }

    // A screen camera at (x, y), with its model unless told otherwise, a
    // "camera_ex" child 10 units in front of it unless told otherwise, and
    // a picture of the content model after the camera.
    cCameraScreenObject* MakeScreen(float x, float y, const char* content, bool withCamera = true,
                                    bool withModel = true) {
        cGameObject* made = GetObjectManager()->GetRegistry().CreateByKeyword("camera_screen", "screen",
                                                                              GetObjectManager()->GetRoot());
        EXPECT_NE(made, nullptr);
        if (!made)
            return nullptr;
        auto* screen = static_cast<cCameraScreenObject*>(made);
        if (withModel)
            screen->SetModel("screens.screen");
        screen->GetTransform().SetLocalMatrix(Translation(x, y, 0.0f));
        if (withCamera) {
            auto* camera = new cCameraExObject("camera", screen);
            camera->GetTransform().SetLocalMatrix(Translation(0.0f, 0.0f, -10.0f));
            // As the loader does: a child is loaded before its parent.
            camera->OnLoaded();
        }
        auto* picture = new PictureObject("content", screen);
        picture->SetModel(content);
        screen->OnLoaded();
        return screen;
    }

    // Texel (x, y) of the fixture pattern, untinted.
    static sRgb Texel(uint32_t x, uint32_t y) { return Tinted(x, y, cColor(1.0f, 1.0f, 1.0f, 1.0f)); }
};

}  // namespace

TEST_F(CameraScreenGlTest, AMeshVisualDrawsATargetPremultipliedTintedByItsAlpha) {
    cGraphics* graphics = GetGraphics();
    graphics->Clear(GPU_CLEAR_TARGET, kBlue, 1.0f, 0);
    cMeshVisual visual;
    visual.SetColour(0.2f, 0.4f, 0.6f, 0.5f);
    visual.BeginTemporaryTarget(0xFFFF8000u);
    EXPECT_EQ(graphics->GetRenderTargetDepth(), 1u);
    visual.EndTarget(nullptr);
    EXPECT_EQ(graphics->GetRenderTargetDepth(), 0u);

    // (1, 0.5, 0) x (0.5, 0.5, 0.5, 0.5) over blue x (1 - 0.5): only the
    // alpha tints, and the target's colour is not multiplied by it again.
    ExpectRgb(Pixel(5, 5), {128, 64, 128}, "top left");
    ExpectRgb(Pixel(60, 60), {128, 64, 128}, "bottom right: the quad covers the viewport");
}

TEST_F(CameraScreenGlTest, TheTargetViewportLimitsDrawingAndShowsOnlyThatPart) {
    cGraphics* graphics = GetGraphics();
    std::unique_ptr<cDirectXTexture> target(CreateScreenRenderTarget());
    ASSERT_FALSE(target->IsEmpty());
    const sGpuViewport whole{0, 0, kSize, kSize, 0.0f, 1.0f};

    struct sCase {
        const char* what;
        sGpuViewport requested;
        sGpuViewport inside;
    };
    const sCase kCases[] = {
        {"0 x 0: the whole target", {0, 0, 0, 0, 0.0f, 1.0f}, whole},
        {"a width without a height: the whole target", {0, 0, 8, 0, 0.0f, 1.0f}, whole},
        {"8 x 4: that part only", {0, 0, 8, 4, 0.0f, 1.0f}, {0, 0, 8, 4, 0.0f, 1.0f}},
        {"larger than the target: limited to it", {0, 0, 100, 100, 0.0f, 1.0f}, whole},
    };
    for (const sCase& c : kCases) {
        SCOPED_TRACE(c.what);
        graphics->Clear(GPU_CLEAR_TARGET, kBlack, 1.0f, 0);
        cMeshVisual visual;
        visual.SetTargetViewport(c.requested);
        visual.BeginTarget(kRed, target.get());
        EXPECT_EQ(graphics->GetCurrentRenderTarget(), target->GetTexture());
        EXPECT_EQ(graphics->GetCurrentViewport(), c.inside);
        // Clears only what the viewport holds: red stays around a small one.
        graphics->Clear(GPU_CLEAR_TARGET, kGreen, 1.0f, 0);
        visual.EndTarget(target.get());

        EXPECT_TRUE(graphics->IsBackBufferTarget());
        EXPECT_EQ(graphics->GetCurrentViewport(), whole);
        EXPECT_EQ(target->GetWidth(), kSize);
        EXPECT_EQ(target->GetHeight(), kSize);
        // What was drawn into fills the screen, and nothing else of the target shows.
        ExpectRgb(Pixel(2, 2), {0, 255, 0}, "top left");
        ExpectRgb(Pixel(61, 61), {0, 255, 0}, "bottom right");
    }
}

TEST_F(CameraScreenGlTest, ThroughATargetTheSubtreeShowsInTheInsetItsBoundsCover) {
    // The content fills the top-left quarter of the camera's picture.
    cCameraScreenObject* screen = MakeScreen(16.0f, 8.0f, "screens.corner");
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->CameraEx(), nullptr);
    EXPECT_FALSE(screen->CameraEx()->MakesPickRay());
    EXPECT_TRUE(screen->GetUseRenderTarget());
    GetObjectManager()->Update(0.0f);
    DrawFrame();

    // Bounds (16, 8)..(48, 24): window columns 16..48, rows 40..56. The
    // target area has the bounds' shape, 32 x 16 pixels.
    EXPECT_EQ(screen->GetMeshVisual().GetTargetViewport(), (sGpuViewport{0, 0, 32, 16, 0.0f, 1.0f}));
    EXPECT_EQ(screen->CameraEx()->GetProperties().GetByName("aspect"), "2.000000");
    ExpectRgb(Pixel(20, 42), Texel(7, 7), "inset, top left quarter");
    ExpectRgb(Pixel(30, 46), Texel(7, 7), "inset, top left quarter near its corner");
    ExpectRgb(Pixel(44, 42), kNothing, "inset, top right");
    ExpectRgb(Pixel(20, 53), kNothing, "inset, bottom left");
    ExpectRgb(Pixel(10, 42), kNothing, "left of the inset");
    ExpectRgb(Pixel(20, 30), kNothing, "above the inset");
    EXPECT_EQ(GetGraphics()->GetRenderTargetDepth(), 0u);
    EXPECT_TRUE(GetGraphics()->IsBackBufferTarget());
}

TEST_F(CameraScreenGlTest, ClippedAScreenPartlyOffScreenIsCutToItsVisiblePart) {
    // Bounds (48, 8)..(80, 24): the right half is off the 64-pixel screen.
    cCameraScreenObject* screen = MakeScreen(48.0f, 8.0f, "screens.corner");
    ASSERT_NE(screen, nullptr);
    screen->GetProperties().SetByName("use_rt", "false");
    EXPECT_FALSE(screen->GetUseRenderTarget());
    GetObjectManager()->Update(0.0f);
    DrawFrame();

    // The picture still maps onto the whole rectangle (columns 48..80): its
    // top-left quarter is columns 48..64, rows 40..48, up to the screen's edge.
    ExpectRgb(Pixel(50, 42), Texel(7, 7), "top left quarter");
    ExpectRgb(Pixel(62, 46), Texel(7, 7), "top left quarter at the screen's edge");
    ExpectRgb(Pixel(56, 53), kNothing, "bottom half");
    // The content reaches far to the left and up: the scissor cuts it.
    ExpectRgb(Pixel(40, 42), kNothing, "left of the inset");
    ExpectRgb(Pixel(10, 42), kNothing, "far left of the inset");
    ExpectRgb(Pixel(50, 30), kNothing, "above the inset");
    // The camera is left as it was found.
    EXPECT_FALSE(GetGraphics()->GetScissorTest());
    EXPECT_FALSE(screen->CameraEx()->GetView().IsClipOn());
    EXPECT_EQ(screen->CameraEx()->GetExtraProjection(), cMatrix::Identity());
}

TEST_F(CameraScreenGlTest, WithoutACameraExTheSubtreeIsDrawnFromTheCurrentView) {
    for (const char* useRt : {"true", "false"}) {
        SCOPED_TRACE(useRt);
        // No model either: through a target the picture covers the screen
        // as it was drawn into the target.
        cCameraScreenObject* screen = MakeScreen(10.0f, 10.0f, "screens.spot", false, false);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->CameraEx(), nullptr);
        screen->GetProperties().SetByName("use_rt", useRt);
        GetObjectManager()->Update(0.0f);
        DrawFrame();

        // The spot at world (10, 10)..(26, 26): columns 10..26, rows 38..54.
        ExpectRgb(Pixel(21, 41), Texel(5, 1), "spot, near its top");
        ExpectRgb(Pixel(25, 53), Texel(7, 7), "spot, bottom right");
        ExpectRgb(Pixel(30, 45), kNothing, "right of the spot");
        ExpectRgb(Pixel(15, 30), kNothing, "above the spot");
        EXPECT_EQ(GetGraphics()->GetRenderTargetDepth(), 0u);
        delete screen;
    }
}

TEST_F(CameraScreenGlTest, FlatBoundsDrawNothing) {
    // Bounds without height or width have no aspect to give the camera.
    const cBox kFlat[] = {cBox(cVector3(0, 0, 0), cVector3(32, 0, 0)),
                          cBox(cVector3(0, 0, 0), cVector3(0, 16, 0)), cBox()};
    for (const char* useRt : {"true", "false"}) {
        for (const cBox& bounds : kFlat) {
            SCOPED_TRACE(testing::Message()
                         << "use_rt " << useRt << ", bounds " << bounds.m_min.x << "," << bounds.m_min.y
                         << " .. " << bounds.m_max.x << "," << bounds.m_max.y);
            // The content would cover all the camera sees.
            cCameraScreenObject* screen = MakeScreen(16.0f, 8.0f, "screens.sheet", true, false);
            ASSERT_NE(screen, nullptr);
            screen->GetProperties().SetByName("use_rt", useRt);
            screen->GetTransform().SetLocalBounds(bounds);
            GetObjectManager()->Update(0.0f);
            DrawFrame();

            for (const auto& p : {std::pair{2, 2}, std::pair{32, 48}, std::pair{61, 61}})
                ExpectRgb(Pixel(p.first, p.second), kNothing, "anywhere");
            EXPECT_FLOAT_EQ(screen->CameraEx()->GetAspect(), 4.0f / 3.0f) << "no aspect was written";
            EXPECT_EQ(screen->GetMeshVisual().GetTargetViewport().width, 0);
            EXPECT_EQ(GetGraphics()->GetRenderTargetDepth(), 0u);
            EXPECT_TRUE(GetGraphics()->IsBackBufferTarget());
            EXPECT_FALSE(GetGraphics()->GetScissorTest());
            delete screen;
        }
    }
}

TEST_F(CameraScreenGlTest, TheOwnersFilterAttributeReachesTheModelsFirstMaterial) {
    cCameraScreenObject* screen = MakeScreen(16.0f, 8.0f, "screens.corner");
    ASSERT_NE(screen, nullptr);
    cModelInstance& instance = screen->GetMeshVisual().GetInstance();
    ASSERT_FALSE(instance.GetMaterials().empty());
    const cRenderPass& pass = *instance.GetMaterials().front().GetRenderPass();
    struct sCase {
        const char* text;
        eFilterKind filter;
    };
    const sCase kCases[] = {{"linear", eFilterKind::Linear},
                            {"anisotropic", eFilterKind::Best},
                            {"true", eFilterKind::Linear},
                            {"Linear", eFilterKind::Point},
                            {"", eFilterKind::Point}};
    for (const sCase& c : kCases) {
        screen->GetProperties().SetByName("filter", c.text);
        EXPECT_EQ(pass.GetStages().front().GetSamplerState()->filter, c.filter) << c.text;
        EXPECT_EQ(screen->GetProperties().GetByName("filter"), c.text);
    }
}
