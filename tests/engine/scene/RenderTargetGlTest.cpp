// The "render_target" object on a real GL context (SDL's offscreen driver on
// Mesa), read back pixel by pixel: a group faded as one layer, a captured
// frame that holds, and a screen camera's inset drawn inside the layer.

#include "engine/graphics/Texture.h"
#include "engine/scene/CameraExObject.h"
#include "engine/scene/CameraScreenObject.h"
#include "engine/scene/FactoryRegistry.h"
#include "engine/scene/PictureVisual.h"
#include "engine/scene/RenderTargetObject.h"
#include "tests/core/GeometryExpect.h"
#include "tests/engine/scene/SceneGlTest.h"
#include "tests/engine/scene/VisualObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// White quads (solid texture "white"), in screen units:
// "left" (8, 8)..(40, 40) and "right" (24, 24)..(56, 56) overlap in
// (24, 24)..(40, 40); "back" covers the screen; "layer" too, a sheet of one
// frame with a clip "fade" for the layer's model. "screen" and "corner" are the screen
// camera's inset model and its content (pattern texture "door").
constexpr const char* kShapes =
    "quad left texture=white at=8,8,0 size=32,32\n"
    "quad right texture=white at=24,24,0 size=32,32\n"
    "quad back texture=white at=0,0,0 size=64,64\n"
    "quad layer texture=white at=0,0,0 size=64,64\n"
    "frames layer step=0,0 count=1 perrow=1\n"
    "clip layer fade start=0 end=3 length=10 loop\n"
    "quad screen texture=door at=0,0,0 size=32,16\n"
    "quad corner texture=door at=-1000,0,0 size=1000,1000\n"
    "quad noise texture=noise at=0,0,0 size=64,64\n";

using PictureObject = cVisualObject<cPictureVisual>;

// Window pixels (y down) inside only one quad, inside both, and outside both.
constexpr int kLeftX = 12, kLeftY = 52;
constexpr int kRightX = 52, kRightY = 12;
constexpr int kBothX = 32, kBothY = 32;
constexpr int kOutsideX = 4, kOutsideY = 4;

constexpr sRgb kTargetBlue{0, 0, 255};
constexpr sRgb kWhite{255, 255, 255};

class RenderTargetGlTest : public cSceneGlTest {
protected:
    RenderTargetGlTest() : cSceneGlTest("render_target_gl_test") {}
    void AddScenes(cModelSceneFolder& scenes) override {
        scenes.AddScene("shapes", kShapes);
        const tBytes white = EncodeBmp24(4, 4, [](uint32_t, uint32_t) { return 0xFFFFFFu; });
        scenes.AddFile("white.bmp", std::string(white.begin(), white.end()));
        scenes.AddTexture("door", 8, 8);
        // Every texel unlike its neighbours: a picture shifted or blurred
        // by any part of a texel shows it.
        const tBytes noise = EncodeBmp24(kSize, kSize, [](uint32_t x, uint32_t y) {
            return ((x * 37u + y * 101u + 7u) * 2654435761u) >> 8 & 0xFFFFFFu;
        });
        scenes.AddFile("noise.bmp", std::string(noise.begin(), noise.end()));
    }

    static std::vector<sRgb> AllPixels() {
        std::vector<sRgb> pixels;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                pixels.push_back(Pixel(x, y));
        return pixels;
    }

    // A blue picture over the whole screen, drawn before everything else.
    void AddBackground() {
        auto* back = new PictureObject("back", GetObjectManager()->GetRoot());
        back->SetModel("shapes.back");
        back->GetTransform().SetColor(0.0f, 0.0f, 1.0f, 1.0f);
        back->SetSort(-1);
    }

    // A render target made by its keyword, holding the two white quads.
    cRenderTargetObject* MakeLayer() {
        cGameObject* made = GetObjectManager()->GetRegistry().CreateByKeyword("render_target", "layer",
                                                                              GetObjectManager()->GetRoot());
        EXPECT_NE(made, nullptr);
        auto* layer = dynamic_cast<cRenderTargetObject*>(made);
        EXPECT_NE(layer, nullptr);
        if (!layer)
            return nullptr;
        for (const char* name : {"left", "right"}) {
            auto* quad = new PictureObject(name, layer);
            quad->SetModel(std::string("shapes.") + name);
        }
        return layer;
    }

    static void ExpectSamples(const sRgb& left, const sRgb& right, const sRgb& both, const sRgb& outside) {
        ExpectRgb(Pixel(kLeftX, kLeftY), left, "left only");
        ExpectRgb(Pixel(kRightX, kRightY), right, "right only");
        ExpectRgb(Pixel(kBothX, kBothY), both, "where they overlap");
        ExpectRgb(Pixel(kOutsideX, kOutsideY), outside, "outside both");
    }
};

}  // namespace

TEST_F(RenderTargetGlTest, AnActiveLayerFadesItsGroupAsOneWhateverOverlaps) {
    constexpr sRgb kHalf{128, 128, 255};   // white at half over blue
    constexpr sRgb kTwice{191, 191, 255};  // white at half over that
    struct sCase {
        const char* what;
        bool force;
        const char* model;  // with its clip "fade" playing
        const char* fill;
        sRgb left, both, outside;
    };
    const sCase kCases[] = {
        {"forced", true, nullptr, "0", kHalf, kHalf, kTargetBlue},
        {"inactive: a plain group, each quad faded on its own", false, nullptr, "0", kHalf, kTwice,
         kTargetBlue},
        {"forced over opaque black", true, nullptr, "ff000000", kHalf, kHalf, sRgb{0, 0, 128}},
        {"its model's animation plays", false, "shapes.layer", "0", kHalf, kHalf, kTargetBlue},
    };
    AddBackground();
    for (const sCase& c : kCases) {
        SCOPED_TRACE(c.what);
        cRenderTargetObject* layer = MakeLayer();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->GetSort(), cRenderTargetObject::kSortValue);
        layer->GetProperties().SetByName("force", c.force ? "true" : "false");
        layer->GetProperties().SetByName("fill_color", c.fill);
        if (c.model) {
            layer->SetModel(c.model);
            layer->GetMeshVisual().Play("fade");
        }
        layer->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 0.5f);
        GetObjectManager()->Update(0.0f);
        DrawFrame();

        ExpectSamples(c.left, c.left, c.both, c.outside);
        EXPECT_EQ(GetGraphics()->GetRenderTargetDepth(), 0u);
        EXPECT_TRUE(GetGraphics()->IsBackBufferTarget());
        delete layer;
    }
}

TEST_F(RenderTargetGlTest, CaptureOnceHoldsTheFirstFrameAfterTheGroupChanges) {
    AddBackground();
    for (const bool captureOnce : {false, true}) {
        SCOPED_TRACE(captureOnce ? "capture once" : "every frame");
        cRenderTargetObject* layer = MakeLayer();
        ASSERT_NE(layer, nullptr);
        layer->SetForce(true);
        if (captureOnce)
            layer->SetTexture(nullptr);
        GetObjectManager()->Update(0.0f);
        DrawFrame();
        ExpectSamples(kWhite, kWhite, kWhite, kTargetBlue);
        EXPECT_EQ(layer->IsCaptured(), captureOnce);

        // The left quad goes; the right one moves away from its place.
        layer->GetNode().FindChild("left")->GetProperties().SetVisible(false);
        layer->GetNode().FindChild("right")->GetTransform().SetLocalMatrix(Translation(-20.0f, 0.0f, 0.0f));
        GetObjectManager()->Update(0.0f);
        DrawFrame();
        if (captureOnce)
            ExpectSamples(kWhite, kWhite, kWhite, kTargetBlue);
        else
            ExpectSamples(kTargetBlue, kTargetBlue, kWhite, kTargetBlue);
        delete layer;
    }
}

TEST_F(RenderTargetGlTest, SetTextureCapturesIntoTheTextureGivenAndKeepsTheOneItHolds) {
    cRenderTargetObject* layer = MakeLayer();
    ASSERT_NE(layer, nullptr);
    layer->SetForce(true);
    std::shared_ptr<cDirectXTexture> given(CreateScreenRenderTarget());
    layer->SetTexture(given);
    EXPECT_EQ(layer->GetCapturedTexture(), given);
    GetObjectManager()->Update(0.0f);
    DrawFrame();
    EXPECT_TRUE(layer->IsCaptured());

    // Armed again: the held texture stays and the next draw captures anew.
    std::shared_ptr<cDirectXTexture> other(CreateScreenRenderTarget());
    layer->SetTexture(other);
    EXPECT_EQ(layer->GetCapturedTexture(), given);
    EXPECT_EQ(other.use_count(), 1) << "the call let the new texture go";
    EXPECT_FALSE(layer->IsCaptured());
    layer->GetNode().FindChild("left")->GetProperties().SetVisible(false);
    GetObjectManager()->Update(0.0f);
    DrawFrame();
    EXPECT_TRUE(layer->IsCaptured());
    ExpectSamples(sRgb{0, 0, 0}, kWhite, kWhite, sRgb{0, 0, 0});
}

// A layer of the screen's size shows its group texel for texel: what the
// group draws on its own and what the layer shows of it are the same pixels.
TEST_F(RenderTargetGlTest, AScreenSizedLayerShowsItsGroupPixelForPixel) {
    auto* alone = new PictureObject("noise", GetObjectManager()->GetRoot());
    alone->SetModel("shapes.noise");
    GetObjectManager()->Update(0.0f);
    DrawFrame();
    const std::vector<sRgb> expected = AllPixels();
    delete alone;

    cRenderTargetObject* layer = MakeLayer();
    ASSERT_NE(layer, nullptr);
    for (const char* name : {"left", "right"})
        delete layer->GetNode().FindChild(name);
    auto* grouped = new PictureObject("noise", layer);
    grouped->SetModel("shapes.noise");
    layer->SetForce(true);
    GetObjectManager()->Update(0.0f);
    DrawFrame();
    const std::vector<sRgb> shown = AllPixels();
    ASSERT_EQ(shown.size(), expected.size());
    int differing = 0;
    for (size_t i = 0; i < shown.size(); ++i)
        differing += shown[i] == expected[i] ? 0 : 1;
    EXPECT_EQ(differing, 0) << "first pixel " << expected[0] << " shown as " << shown[0];
}

TEST_F(RenderTargetGlTest, AScreenCameraInsetShowsThroughTheLayer) {
    cRenderTargetObject* layer = MakeLayer();
    ASSERT_NE(layer, nullptr);
    layer->SetForce(true);
    for (const char* name : {"left", "right"})
        delete layer->GetNode().FindChild(name);

    // As in a scene: the inset at (16, 8), 32 x 16, seen by a camera 10
    // units in front of it; its content fills the top-left quarter.
    auto* screen = new cCameraScreenObject("screen", layer);
    screen->SetModel("shapes.screen");
    screen->GetTransform().SetLocalMatrix(Translation(16.0f, 8.0f, 0.0f));
    auto* camera = new cCameraExObject("camera", screen);
    camera->GetTransform().SetLocalMatrix(Translation(0.0f, 0.0f, -10.0f));
    camera->OnLoaded();
    auto* content = new PictureObject("content", screen);
    content->SetModel("shapes.corner");
    screen->OnLoaded();

    GetObjectManager()->Update(0.0f);
    DrawFrame();
    // Columns 16..48, rows 40..56; only its top-left quarter shows the content.
    const sRgb texel = Tinted(7, 7, cColor(1.0f, 1.0f, 1.0f, 1.0f));
    ExpectRgb(Pixel(20, 42), texel, "inset, top left quarter");
    ExpectRgb(Pixel(44, 42), sRgb{0, 0, 0}, "inset, top right");
    ExpectRgb(Pixel(10, 42), sRgb{0, 0, 0}, "left of the inset");
    EXPECT_EQ(layer->GetOwnList().size(), 1u) << "the screen camera is one entry of the layer";
    EXPECT_EQ(GetGraphics()->GetRenderTargetDepth(), 0u);
    EXPECT_TRUE(GetGraphics()->IsBackBufferTarget());
}

TEST_F(RenderTargetGlTest, AHeldLayerDrawsItsGroupAgainOnlyWhenThePictureChanges) {
    constexpr sRgb kBlue{0, 0, 255};
    constexpr sRgb kRed{255, 0, 0};
    AddBackground();
    cRenderTargetObject* layer = MakeLayer();
    ASSERT_NE(layer, nullptr);
    layer->GetProperties().SetByName("hold", "true");
    cGameObject* left = layer->GetNode().FindChild("left");
    cGameObject* right = layer->GetNode().FindChild("right");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // A picture that plays its clip, drawn at no alpha: it shows nothing
    // but moves while it plays.
    auto* player = new PictureObject("player", layer);
    player->SetModel("shapes.layer");
    player->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 0.0f);

    struct sStep {
        const char* what;
        void (*change)(cGameObject* left, cGameObject* right, cGameObject* player);
        bool drawn;  // the group drawn into the held picture this frame
        sRgb left, right, both;
    };
    const sStep kSteps[] = {
        {"the first frame", [](cGameObject*, cGameObject*, cGameObject*) {}, true, kWhite, kWhite, kWhite},
        {"nothing changed", [](cGameObject*, cGameObject*, cGameObject*) {}, false, kWhite, kWhite, kWhite},
        {"one quad hidden",
         [](cGameObject* l, cGameObject*, cGameObject*) { l->GetProperties().SetVisible(false); }, true,
         kBlue, kWhite, kWhite},
        {"held again", [](cGameObject*, cGameObject*, cGameObject*) {}, false, kBlue, kWhite, kWhite},
        {"one quad moved",
         [](cGameObject*, cGameObject* r, cGameObject*) {
             r->GetTransform().SetLocalMatrix(Translation(-20.0f, 0.0f, 0.0f));
         },
         true, kBlue, kBlue, kWhite},
        {"one quad recoloured",
         [](cGameObject*, cGameObject* r, cGameObject*) {
             r->GetTransform().SetColor(1.0f, 0.0f, 0.0f, 1.0f);
         },
         true, kBlue, kBlue, kRed},
        {"the device reset",
         [](cGameObject*, cGameObject*, cGameObject*) {
             GetGraphics()->ScheduleReset();
             EXPECT_TRUE(GetGraphics()->RestoreDevice());
         },
         true, kBlue, kBlue, kRed},
        {"a clip plays", [](cGameObject*, cGameObject*, cGameObject* p) { p->GetVisual()->Play("fade"); },
         true, kBlue, kBlue, kRed},
        {"and plays on", [](cGameObject*, cGameObject*, cGameObject*) {}, true, kBlue, kBlue, kRed},
        {"the clip stopped", [](cGameObject*, cGameObject*, cGameObject* p) { p->GetVisual()->Stop(); }, true,
         kBlue, kBlue, kRed},
        {"still again", [](cGameObject*, cGameObject*, cGameObject*) {}, false, kBlue, kBlue, kRed},
    };
    for (const sStep& step : kSteps) {
        SCOPED_TRACE(step.what);
        step.change(left, right, player);
        const uint64_t before = layer->GetHeldDrawCount();
        GetObjectManager()->Update(0.01f);
        DrawFrame();
        EXPECT_EQ(layer->GetHeldDrawCount() - before, step.drawn ? 1u : 0u);
        ExpectSamples(step.left, step.right, step.both, kTargetBlue);
        EXPECT_EQ(GetGraphics()->GetRenderTargetDepth(), 0u);
    }
}
