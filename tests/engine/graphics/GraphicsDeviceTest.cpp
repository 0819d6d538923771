// The graphics service on a real GL context (SDL's off-screen driver): start
// from the "video.*" settings through the application window, place the
// picture, switch window modes, recover from a loss, and report a device that
// cannot be made.

#include "engine/app/Win32Application.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/VideoSize.h"
#include "engine/resources/Config.h"
#include "platform/gpu/GlBackend.h"
#include "platform/gpu/GpuBuffer.h"
#include "platform/gpu/GpuDevice.h"
#include "tests/support/LogCapture.h"
#include "tests/support/GlLeakCheckOff.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The layout FVF_XYZRHW | FVF_DIFFUSE describes: a position already in screen space, then a packed
// colour, 20 bytes in all. DrawFullQuad copies these structures into the buffer as raw bytes, so
// the order and size of the fields must stay in step with that format.
struct sVertex {
    float x, y, z, rhw;
    uint32_t color;
};

// Video settings go into the config before OpenWindow, which takes the window's size from them;
// the device comes after the window. A test that stops halfway is still cleaned up, since TearDown
// asks what exists before it deletes.
class GraphicsDevice : public ::testing::Test {
protected:
    // glContext false makes a window that cannot carry the device.
    bool OpenWindow(bool glContext) {
        // The last argument replaces a driver already named in the environment, and this has to
        // happen before SDL's video starts, which is when SDL reads it.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        // Set only after a successful start, so that TearDown's quit is paired with exactly one
        // start; SDL counts them.
        m_videoStarted = true;
        // Must come before the window is made (it fixes depth and stencil bits).
        SetGlContextAttributes();
        cStartParams params;
        params.singleInstance = false;
        params.openGl = glContext;
        // As the game's start-up: the window opens at the settings' size.
        const sVideoSize size = ReadVideoSize(*GetConfig());
        params.clientWidth = size.width;
        params.clientHeight = size.height;
        return GetApplication()->CreateAppWindow(params, "graphics_test", "graphics test");
    }

    void TearDown() override {
        // Undone in reverse order of making: the buffer came from the device, the device belongs
        // to the service, and the GL context needs the window, so the window goes after the
        // service.
        m_vertices.reset();
        if (cGraphics::IsCreated())
            delete cGraphics::Instance();
        if (cWin32Application::IsCreated()) {
            GetApplication()->DestroyAppWindow();
            delete cWin32Application::Instance();
        }
        if (cConfig::IsCreated())
            delete cConfig::Instance();
        if (m_videoStarted)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // A quad over the whole back buffer through the shared quad indices.
    bool DrawFullQuad(uint32_t argb) {
        cGraphics* g = GetGraphics();
        cGpuDevice* d = g->GetDevice();
        // Made on the first call and kept. In the window mode test the buffer made after the first
        // reset is therefore the one drawn with after the second.
        if (!m_vertices)
            m_vertices = d->CreateVertexBuffer(FVF_XYZRHW | FVF_DIFFUSE, nullptr, 4, true);
        if (!m_vertices || !g->GetQuadIndexBuffer())
            return false;
        float w = static_cast<float>(g->GetBackBufferWidth());
        float h = static_cast<float>(g->GetBackBufferHeight());
        // Corners in back-buffer pixels, clockwise from the top left. With rhw at 1 the positions
        // are taken as they are, so the quad covers the picture whatever matrices are set.
        const sVertex quad[4] = {
            {0, 0, 0.5f, 1, argb}, {w, 0, 0.5f, 1, argb}, {w, h, 0.5f, 1, argb}, {0, h, 0.5f, 1, argb}};
        void* p = m_vertices->Lock(0, 4, LOCK_DISCARD);
        if (!p)
            return false;
        std::memcpy(p, quad, sizeof quad);
        m_vertices->Unlock();
        // From here on the states are chosen so that the vertex colour reaches the pixel
        // unchanged: no lighting, depth test or culling, a stage that passes the diffuse colour
        // through, and the default blend state. That is why the tests can compare pixels exactly.
        g->SetLighting(false);
        g->SetDepthTest(false);
        d->SetRenderState(GPU_RS_CULL_MODE, GPU_CULL_NONE);
        cTextureStageOps ops;
        ops.colorOp = ops.alphaOp = GPU_TOP_SELECT_ARG1;
        ops.colorArg1 = ops.alphaArg1 = GPU_TA_DIFFUSE;
        ops.texCoordFlags = 0;
        g->SetTextureStage(0, ops);
        g->SetBlendState(g->GetBlendState(cBlendState()));
        d->SetVertexBuffer(m_vertices.get());
        d->SetIndexBuffer(g->GetQuadIndexBuffer()->GetDeviceBuffer());
        // DrawIndexed reports nothing back here, so the draw counter tells whether the call went
        // through: it must rise by exactly one for the four vertices and two triangles.
        uint32_t before = g->GetDrawCallCount();
        g->DrawIndexed(0, 4, 0, 2);
        return g->GetDrawCallCount() == before + 1;
    }

    // Joins the blue, green, red, alpha bytes of one pixel into 0xAARRGGBB: bytes 00 00 FF FF give
    // 0xFFFF0000, opaque red. A failed read gives 0, which cannot pass for one of the colours
    // drawn here, as they all have alpha FF.
    uint32_t Pixel(int x, int y) {
        std::vector<uint8_t> bgra;
        if (!GetGraphics()->GetDevice()->ReadBackBuffer(sGpuRect{x, y, x + 1, y + 1}, bgra) ||
            bgra.size() < 4)
            return 0;
        return uint32_t(bgra[3]) << 24 | uint32_t(bgra[2]) << 16 | uint32_t(bgra[1]) << 8 | bgra[0];
    }

    bool m_videoStarted = false;
    std::unique_ptr<cGpuVertexBuffer> m_vertices;
};

// Counts both notifications separately, so a loss without its matching reset, or one reported
// twice, shows up.
class cCountingListener : public cDeviceListener {
public:
    void OnLost() override { ++lost; }
    void OnReset() override { ++reset; }
    int lost = 0;
    int reset = 0;
};

}  // namespace

TEST_F(GraphicsDevice, StartsFromTheVideoSettingsAndDraws) {
    GetConfig()->SetText("video.width", "320");
    GetConfig()->SetText("video.height", "240");
    GetConfig()->SetText("video.window", "true");
    ASSERT_TRUE(OpenWindow(true));
    cGraphics* g = GetGraphics();
    // Replaces the driver's own desktop, so the placement worked out from here on does not depend
    // on the machine or driver.
    g->OverrideDesktop(1920, 1080, sIntRect{0, 0, 1920, 1080});
    EXPECT_EQ(g->GetRequestedSettings().width, 320) << "bound before the device";
    ASSERT_TRUE(StartGraphics(sIntRect{0, 0, 320, 240}));
    EXPECT_TRUE(g->GetAppliedSettings().window);
    EXPECT_EQ(g->GetBackBufferWidth(), 320);
    EXPECT_EQ(g->GetBackBufferHeight(), 240);
    ASSERT_NE(g->GetQuadIndexBuffer(), nullptr);
    EXPECT_EQ(g->GetQuadIndexBuffer()->GetCapacity(), cGraphics::kQuadIndexCount);
    ASSERT_TRUE(g->BeginFrame());
    ASSERT_TRUE(DrawFullQuad(0xFFFF0000u));
    EXPECT_EQ(Pixel(160, 120), 0xFFFF0000u);
    EXPECT_TRUE(g->EndFrame());
    // The keys are saved settings.
    const auto& saved = GetConfig()->GetSavedKeys();
    // This test sets only width, height and window. Finding the widescreen key shows that it is
    // registered as saved without anyone having written it.
    EXPECT_NE(std::find(saved.begin(), saved.end(), "video.widescreen"), saved.end());
}

TEST_F(GraphicsDevice, WidescreenFullScreenPillarboxesOnA1080pDesktop) {
    ASSERT_TRUE(OpenWindow(true));
    cGraphics* g = GetGraphics();
    g->OverrideDesktop(1920, 1080, sIntRect{0, 0, 1920, 1080});
    cVideoSettings s;
    s.width = 1024;
    s.height = 768;
    s.window = false;
    s.widescreen = true;
    ASSERT_TRUE(g->CreateDevice(s));
    ASSERT_TRUE(g->BeginFrame());
    // The picture takes the full height of 1080, and 1080 * 1024 / 768 = 1440 wide. The remaining
    // 480 pixels are split into bars of 240 on each side.
    EXPECT_EQ(g->GetViewport(), (sGpuViewport{240, 0, 1440, 1080, 0.0f, 1.0f}));
    // The service's own record and the device's state are checked apart, since a viewport could be
    // computed and not be sent.
    EXPECT_EQ(g->GetDevice()->GetViewport(), (sGpuViewport{240, 0, 1440, 1080, 0.0f, 1.0f}));
    EXPECT_TRUE(g->EndFrame());

    // Without widescreen the same 4:3 request is stretched over the whole desktop, with no bars.
    s.widescreen = false;
    ASSERT_TRUE(g->ResetDevice(s));
    EXPECT_EQ(g->GetViewport(), (sGpuViewport{0, 0, 1920, 1080, 0.0f, 1.0f}));
}

TEST_F(GraphicsDevice, TogglingWindowModeResetsAndKeepsDrawing) {
    // The off-screen driver's surface keeps the size the window was made
    // with: make it as large as the full-screen desktop, so both modes fit.
    GetConfig()->SetText("video.width", "1024");
    GetConfig()->SetText("video.height", "768");
    GetConfig()->SetText("video.window", "true");
    ASSERT_TRUE(OpenWindow(true));
    cGraphics* g = GetGraphics();
    g->OverrideDesktop(1024, 768, sIntRect{0, 0, 1024, 768});
    ASSERT_TRUE(g->CreateDevice(g->GetRequestedSettings()));
    cCountingListener listener;
    AddDeviceListener(&listener);
    // The device starts windowed, so "false" and then "true" are both real changes of mode, and
    // each costs one reset. Hence the two losses and two resets expected after the loop.
    for (const char* mode : {"false", "true"}) {
        GetConfig()->SetText("video.window", mode);
        ASSERT_TRUE(g->ResetDevice(g->GetRequestedSettings())) << mode;
        const bool windowed = std::strcmp(mode, "true") == 0;
        EXPECT_EQ(g->GetAppliedSettings().window, windowed);
        // Windowed at the desktop's size shrinks to three quarters of it.
        EXPECT_EQ(g->GetBackBufferWidth(), windowed ? 768 : 1024) << mode;
        ASSERT_TRUE(g->BeginFrame()) << mode;
        ASSERT_TRUE(DrawFullQuad(0xFF00FF00u)) << mode;
        // Close to the corner, so that the point lies inside the picture in both modes.
        EXPECT_EQ(Pixel(10, 10), 0xFF00FF00u) << mode;
        EXPECT_TRUE(g->EndFrame());
    }
    EXPECT_EQ(listener.lost, 2);
    EXPECT_EQ(listener.reset, 2);
    RemoveDeviceListener(&listener);
}

TEST_F(GraphicsDevice, SimulatedLossRecovers) {
    GetConfig()->SetText("video.width", "128");
    GetConfig()->SetText("video.height", "96");
    GetConfig()->SetText("video.window", "true");
    ASSERT_TRUE(OpenWindow(true));
    cGraphics* g = GetGraphics();
    g->OverrideDesktop(1024, 768, sIntRect{0, 0, 1024, 768});
    ASSERT_TRUE(g->CreateDevice(g->GetRequestedSettings()));
    cCountingListener listener;
    AddDeviceListener(&listener);
    g->GetDevice()->SimulateLoss();
    EXPECT_FALSE(g->IsDeviceReady());
    EXPECT_FALSE(g->BeginFrame());
    // Ending the loss is all the test does: it asks for no reset itself. BeginFrame has to bring
    // the device back, and by the time it succeeds the listener has seen one loss and one reset.
    g->GetDevice()->EndSimulatedLoss();
    ASSERT_TRUE(g->BeginFrame());
    EXPECT_EQ(listener.lost, 1);
    EXPECT_EQ(listener.reset, 1);
    ASSERT_TRUE(DrawFullQuad(0xFF0000FFu));
    EXPECT_EQ(Pixel(64, 48), 0xFF0000FFu);
    EXPECT_TRUE(g->EndFrame());
    RemoveDeviceListener(&listener);
}

TEST_F(GraphicsDevice, FailedCreationIsReportedForAnExitCode) {
    ASSERT_TRUE(OpenWindow(false));  // a window without a GL context
    // The capture must stand before StartGraphics, or the line it logs on failure would be missed.
    cLogCapture log;
    EXPECT_FALSE(StartGraphics(sIntRect{0, 0, 1024, 768}));
    EXPECT_TRUE(log.Contains("Unable create 3d device"));
    // The service outlives the failed start and can still be asked; it refuses a frame instead of
    // drawing without a device.
    EXPECT_FALSE(GetGraphics()->IsDeviceReady());
    EXPECT_FALSE(GetGraphics()->BeginFrame());
}
