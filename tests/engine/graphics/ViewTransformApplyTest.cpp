// The view transform applied through the graphics service, on the recording
// backend: what reaches the device, and picking through the placed viewport.

#include "engine/graphics/ViewTransform.h"

#include "engine/graphics/Graphics.h"
#include "platform/gpu/GpuDevice.h"
#include "platform/gpu/RecordingBackend.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

cViewTransform ScreenCamera() {
    cViewTransform view;
    view.SetOrtho(-512.0f, -384.0f, 1024.0f, 768.0f, 1.0f, 2000.0f);
    cMatrix camera;
    camera.SetTranslation(0.0f, 0.0f, -1800.0f);
    view.SetCameraMatrix(camera);
    return view;
}

class ViewTransformApplyTest : public ::testing::Test {
protected:
    // A 1024 x 768 picture on a 1920 x 1080 desktop, windowed or full screen
    // with black bars.
    void Start(bool window) {
        GetGraphics()->OverrideDesktop(1920, 1080, sIntRect{0, 0, 1920, 1080});
        auto backend = std::make_unique<cRecordingBackend>();
        m_calls = backend.get();
        cVideoSettings settings;
        settings.window = window;
        settings.widescreen = !window;
        ASSERT_TRUE(GetGraphics()->CreateDeviceWithBackend(settings, std::move(backend)));
        GetGraphics()->SetScissorTest(false);
        GetGraphics()->SetHalfPixelOffset(false);
        m_calls->ClearCalls();
    }
    // Every test starts from a new graphics service.
    void TearDown() override { SingletoneBase::DestroyAll(); }
    const sGpuRect& DeviceScissor() const { return GetGraphics()->GetDevice()->GetState().scissor; }

    cRecordingBackend* m_calls = nullptr;
};

}  // namespace

TEST_F(ViewTransformApplyTest, ClipOffSwitchesTheScissorTestOffAndLeavesTheRectangle) {
    Start(true);
    cViewTransform view = ScreenCamera();
    view.Apply();
    const sGpuCall* scissor = m_calls->Last(GPU_CALL_RENDER_STATE, GPU_RS_SCISSOR_ENABLE);
    ASSERT_NE(scissor, nullptr);
    EXPECT_EQ(scissor->value, 0u);
    EXPECT_EQ(m_calls->Count(GPU_CALL_SCISSOR_RECT), 0u);
    const sGpuCall* depth = m_calls->Last(GPU_CALL_RENDER_STATE, GPU_RS_DEPTH_ENABLE);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->value, 0u) << "a flat view without override draws without the depth test";
    EXPECT_EQ(GetGraphics()->GetCurrentViewTransform(), &view);
    EXPECT_EQ(GetGraphics()->GetViewMatrix(), view.GetView());
    EXPECT_EQ(GetGraphics()->GetProjectionMatrix(), view.GetProjection());
}

TEST_F(ViewTransformApplyTest, ClipRegionBecomesTheScissorRectangle) {
    Start(true);
    struct Case {
        const char* name;
        bool byBox;
        sIntRect rect;
        cBox box;
        sIntRect stored;
        sGpuRect sent;
    };
    const Case kCases[] = {
        {"rectangle", false, {10, 20, 300, 400}, {}, {10, 20, 300, 400}, {10, 20, 300, 400}},
        // World x -600..0, y -100..100 on the 2-D camera: screen x -88..512,
        // y 284..484; the part left of the viewport is clamped away.
        {"box partly outside",
         true,
         {},
         {{-600, -100, 0}, {0, 100, 0}},
         {-88, 284, 512, 484},
         {0, 284, 512, 484}},
        {"box inside", true, {}, {{-512, 192, 0}, {0, 384, 10}}, {0, 0, 512, 192}, {0, 0, 512, 192}},
    };
    for (const Case& c : kCases) {
        cViewTransform view = ScreenCamera();
        if (c.byBox)
            view.SetViewportBox(true, c.box);
        else
            view.SetViewportRect(true, c.rect);
        view.Apply();
        EXPECT_EQ(view.GetClipRect(), c.stored) << c.name;
        EXPECT_EQ(DeviceScissor(), c.sent) << c.name;
        EXPECT_TRUE(GetGraphics()->GetScissorTest()) << c.name;
    }
}

// What reaches the device, not only the service's cache: the override
// switches the depth test, a view without one leaves it as it was, the same
// value twice is sent once, and a service that forbids depth keeps it off.
TEST_F(ViewTransformApplyTest, DepthOverrideSetsTheDepthTest) {
    Start(true);
    const cGpuDevice* device = GetGraphics()->GetDevice();
    ASSERT_EQ(device->GetRenderState(GPU_RS_DEPTH_ENABLE), 1u) << "on after the reset";
    struct Step {
        const char* name;
        bool override;
        bool depthTest;
        bool allowed;
        uint32_t onDevice;
        size_t sent;
    };
    const Step kSteps[] = {
        {"override, test off", true, false, true, 0, 1},
        {"no override leaves it off", false, true, true, 0, 0},
        {"override, test on", true, true, true, 1, 1},
        {"the same again sends nothing", true, true, true, 1, 0},
        {"override, test off again", true, false, true, 0, 1},
        {"depth not allowed keeps it off", true, true, false, 0, 0},
        {"allowed again", true, true, true, 1, 1},
    };
    cViewTransform view = ScreenCamera();
    for (const Step& s : kSteps) {
        GetGraphics()->SetDepthAllowed(s.allowed);
        m_calls->ClearCalls();
        view.SetDepthOverride(s.override, s.depthTest);
        view.Apply();
        EXPECT_EQ(device->GetRenderState(GPU_RS_DEPTH_ENABLE), s.onDevice) << s.name;
        EXPECT_EQ(m_calls->Count(GPU_CALL_RENDER_STATE, GPU_RS_DEPTH_ENABLE), s.sent) << s.name;
        if (const sGpuCall* call = m_calls->Last(GPU_CALL_RENDER_STATE, GPU_RS_DEPTH_ENABLE)) {
            EXPECT_EQ(call->value, s.onDevice) << s.name;
        }
        EXPECT_EQ(GetGraphics()->GetDepthTest(), s.onDevice != 0) << s.name;
    }
}

TEST_F(ViewTransformApplyTest, ScreenToRayThroughTheLetterboxedViewport) {
    Start(false);
    const sGpuViewport placed = GetGraphics()->GetViewport();
    ASSERT_EQ(placed.x, 240);
    ASSERT_EQ(placed.width, 1440);
    cViewTransform view = ScreenCamera();
    // The picture's corners and centre in window pixels of the desktop.
    const struct {
        float x, y, worldX, worldY;
    } kCases[] = {
        {240, 0, -512, 384}, {1680, 1080, 512, -384}, {960, 540, 0, 0}, {240 + 720 * 0.5f, 270, -256, 192}};
    for (const auto& c : kCases) {
        sRay ray = view.ScreenToRay(c.x, c.y);
        EXPECT_NEAR(ray.origin.x, c.worldX, 1e-3f) << c.x;
        EXPECT_NEAR(ray.origin.y, c.worldY, 1e-3f) << c.y;
    }
}

// The half-pixel offset moves neither the picture nor the picking: a point
// picked at a screen position is drawn there.
TEST_F(ViewTransformApplyTest, HalfPixelOffsetMovesNeitherThePictureNorThePicking) {
    Start(true);
    cViewTransform view = ScreenCamera();
    view.Apply();
    const cMatrix plain = GetGraphics()->GetDevice()->GetTransform(GPU_TRANSFORM_PROJECTION);
    const sGpuViewport viewport = GetGraphics()->GetViewport();
    const float kPoints[][2] = {{0.5f, 0.5f}, {100.0f, 200.0f}, {511.5f, 383.5f}, {1023.5f, 767.5f}};

    GetGraphics()->SetHalfPixelOffset(true);
    cViewTransform drawn = view;
    drawn.SetProjectionMatrix(GetGraphics()->GetDevice()->GetTransform(GPU_TRANSFORM_PROJECTION));
    for (const auto& p : kPoints) {
        sRay ray = view.ScreenToRay(p[0], p[1]);
        cVector3 at;
        ASSERT_TRUE(drawn.WorldToScreen(ray.PointAt(0.5f), cMatrix(), viewport, at));
        EXPECT_NEAR(at.x, p[0], 1e-3f);
        EXPECT_NEAR(at.y, p[1], 1e-3f);
    }
    GetGraphics()->SetHalfPixelOffset(false);
    EXPECT_EQ(GetGraphics()->GetDevice()->GetTransform(GPU_TRANSFORM_PROJECTION), plain);
}
