// Render passes, the screen quad and render targets drawing on a real GL
// context (SDL's offscreen driver on Mesa), read back pixel by pixel.

#include "core/Singleton.h"
#include "engine/app/Win32Application.h"
#include "core/FileSystem.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/RenderPass.h"
#include "engine/graphics/RenderTargetStack.h"
#include "engine/graphics/ScreenQuad.h"
#include "engine/graphics/VertexBuffer.h"
#include "platform/gpu/GpuBuffer.h"
#include "platform/gpu/GpuDevice.h"
#include "platform/gpu/GpuTexture.h"
#include "platform/gpu/TextureFormats.h"

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include "tests/engine/graphics/GlGraphicsTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kSize = 64;

// Colours as packed A8R8G8B8.
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;

// Maps the unit quad (x, y in 0..1, y up) onto the part of the target from
// (x0, y0) to (x1, y1) in clip space.
cMatrix UnitQuadOnto(float x0, float y0, float x1, float y1) {
    cMatrix m;
    m(0, 0) = x1 - x0;
    m(1, 1) = y1 - y0;
    m(3, 0) = x0;
    m(3, 1) = y0;
    return m;
}

class cFixedSource : public cTextureSource {
public:
    cGpuTexture* GetStageTexture() override { return texture.get(); }
    std::unique_ptr<cGpuTexture> texture;
};

// A stage drawing its texture times the stage colour.
cTextureStageOps TextureTimesColour() {
    cTextureStageOps ops;
    ops.colorOp = GPU_TOP_MODULATE;
    ops.colorArg1 = GPU_TA_TEXTURE;
    ops.colorArg2 = GPU_TA_TFACTOR;
    ops.alphaOp = GPU_TOP_SELECT_ARG1;
    ops.alphaArg1 = GPU_TA_TFACTOR;
    return ops;
}

class PassAndTargetGlTest : public ::testing::Test {
protected:
    // Every service starts on the test's own context: what an earlier test
    // of the program left (a graphics service without one) goes first.
    void SetUp() override {
        SingletoneBase::DestroyAll();
        ASSERT_TRUE(StartGlGraphics("graphics_gl_test", kSize, kSize));
        m_ready = true;
    }
    void TearDown() override { SingletoneBase::DestroyAll(); }

    cGpuDevice* Device() { return GetGraphics()->GetDevice(); }

    // A pass with one stage showing the source, opaque.
    std::unique_ptr<cRenderPass> PassOf(cTextureSource* source) {
        auto pass = std::make_unique<cRenderPass>();
        cRenderStage stage;
        stage.SetTexture(source);
        pass->AddStage(stage);
        pass->GetOperations().push_back(TextureTimesColour());
        pass->SetBlendMode(eBlendMode::Opaque);
        return pass;
    }

    void DrawQuad(cRenderPass& pass, const cMatrix& projection) {
        GetGraphics()->SetProjectionMatrix(projection);
        pass.Begin();
        GetScreenQuad()->Draw(false);
        pass.End();
    }

    // Texels of a width x height A8R8G8B8 texture, rows top first.
    std::unique_ptr<cGpuTexture> Texture(int width, int height, const std::vector<uint32_t>& texels) {
        auto texture = Device()->CreateTexture(width, height, PIXEL_FORMAT_A8R8G8B8);
        sTextureLock lock;
        if (!texture || !texture->Lock(lock))
            return nullptr;
        for (int y = 0; y < height; ++y)
            std::memcpy(lock.bits + y * lock.pitch, &texels[y * width], width * 4);
        texture->Unlock();
        return texture;
    }

    sRgb BackBufferPixel(int x, int y) {
        std::vector<uint8_t> bgra;
        if (!Device()->ReadBackBuffer(sGpuRect{x, y, x + 1, y + 1}, bgra) || bgra.size() < 4)
            return {-1, -1, -1};
        return {bgra[2], bgra[1], bgra[0]};
    }

    sRgb TargetPixel(cGpuTexture* target, int x, int y) {
        sTextureLock lock;
        if (!Device()->ReadBackRenderTarget(target) || !target->Lock(lock, nullptr, TEXTURE_LOCK_READ_ONLY))
            return {-1, -1, -1};
        const uint8_t* p = lock.bits + y * lock.pitch + x * 4;
        sRgb out{p[2], p[1], p[0]};
        target->Unlock();
        return out;
    }

    bool m_ready = false;
    cScopedCurrentFolder m_folder{GetCurrentFolder()};
};

}  // namespace

TEST_F(PassAndTargetGlTest, TintedPassDrawsATextureThroughTheScreenQuadTheRightWayUp) {
    ASSERT_TRUE(m_ready);
    cFixedSource source;
    source.texture = Texture(1, 2, {0xFFFFFFFFu, 0xFF00FF00u});  // white over green
    ASSERT_NE(source.texture, nullptr);
    auto pass = PassOf(&source);
    GetGraphics()->m_stageColor = sGpuColor{1.0f, 0.5f, 0.0f, 1.0f};
    // The unit quad over the left half of the picture.
    DrawQuad(*pass, UnitQuadOnto(-1, -1, 0, 1));

    ExpectRgb(BackBufferPixel(16, 8), {255, 128, 0}, "top left: white tinted");
    ExpectRgb(BackBufferPixel(16, 56), {0, 128, 0}, "bottom left: green tinted");
    ExpectRgb(BackBufferPixel(48, 8), {0, 0, 0}, "right half: untouched");
    ExpectRgb(BackBufferPixel(48, 56), {0, 0, 0}, "right half: untouched");
}

// A point-sampled texture as large as the window, drawn over all of it,
// shows texel (x, y) at pixel (x, y) whether or not drawing code asked for
// the half-pixel offset: on this device the offset would shift the picture
// by one texel, so it changes nothing.
TEST_F(PassAndTargetGlTest, TexelExactDrawingIsUntouchedByTheHalfPixelOffset) {
    ASSERT_TRUE(m_ready);
    std::vector<uint32_t> texels(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            texels[y * kSize + x] = 0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8;
    cFixedSource source;
    source.texture = Texture(kSize, kSize, texels);
    ASSERT_NE(source.texture, nullptr);
    auto pass = PassOf(&source);
    GetGraphics()->m_stageColor = sGpuColor{1, 1, 1, 1};
    const int kProbes[][2] = {{0, 0}, {32, 32}, {33, 33}, {17, 45}, {63, 63}};
    for (bool offset : {false, true}) {
        GetGraphics()->SetHalfPixelOffset(offset);
        EXPECT_EQ(GetGraphics()->GetHalfPixelOffset(), offset) << "the flag still answers";
        DrawQuad(*pass, UnitQuadOnto(-1, -1, 1, 1));
        for (const auto& p : kProbes)
            ExpectRgb(BackBufferPixel(p[0], p[1]), {p[0] * 4, p[1] * 4, 0},
                      offset ? "offset on: texel at its own pixel" : "offset off: texel at its own pixel");
    }
    GetGraphics()->SetHalfPixelOffset(false);
}

TEST_F(PassAndTargetGlTest, APassDrawsWithTheTextureItsSourceHoldsWhenItBegins) {
    ASSERT_TRUE(m_ready);
    cFixedSource source;
    source.texture = Texture(1, 1, {kRed});
    auto pass = PassOf(&source);
    GetGraphics()->m_stageColor = sGpuColor{1, 1, 1, 1};
    DrawQuad(*pass, UnitQuadOnto(-1, -1, 1, 1));
    ExpectRgb(BackBufferPixel(32, 32), {255, 0, 0}, "first texture");
    // A reload frees the old texture and makes a new one.
    source.texture = Texture(1, 1, {kBlue});
    DrawQuad(*pass, UnitQuadOnto(-1, -1, 1, 1));
    ExpectRgb(BackBufferPixel(32, 32), {0, 0, 255}, "reloaded texture");
}

TEST_F(PassAndTargetGlTest, NestedTemporaryTargetsCompositeAndReturnToTheBackBuffer) {
    ASSERT_TRUE(m_ready);
    cGraphics* graphics = GetGraphics();
    cRenderTargetStack* stack = GetRenderTargetStack();
    graphics->m_stageColor = sGpuColor{1, 1, 1, 1};
    graphics->Clear(GPU_CLEAR_TARGET, kBlue, 1.0f, 0);

    ASSERT_TRUE(stack->PushRenderTarget(nullptr));
    cDirectXTexture* outer = stack->GetTop();
    EXPECT_EQ(graphics->GetCurrentRenderTarget(), outer->GetTexture());
    graphics->Clear(GPU_CLEAR_TARGET, kRed, 1.0f, 0);

    ASSERT_TRUE(stack->PushRenderTarget(nullptr));
    cDirectXTexture* inner = stack->GetTop();
    EXPECT_NE(inner, outer);
    EXPECT_EQ(stack->GetPoolSize(), 0u);
    graphics->Clear(GPU_CLEAR_TARGET, kGreen, 1.0f, 0);

    EXPECT_EQ(stack->PopRenderTarget(), inner);
    EXPECT_EQ(graphics->GetCurrentRenderTarget(), outer->GetTexture());
    // The inner picture over the outer one's top-left quarter.
    auto innerPass = PassOf(inner);
    DrawQuad(*innerPass, UnitQuadOnto(-1, 0, 0, 1));

    EXPECT_EQ(stack->PopRenderTarget(), outer);
    EXPECT_EQ(graphics->GetCurrentRenderTarget(), nullptr);
    EXPECT_EQ(graphics->GetCurrentViewport(), graphics->GetGameViewport());
    EXPECT_EQ(stack->GetPoolSize(), 2u);
    EXPECT_EQ(stack->GetDepth(), 0u);
    // The outer picture over the right half of the back buffer.
    auto outerPass = PassOf(outer);
    DrawQuad(*outerPass, UnitQuadOnto(0, -1, 1, 1));

    ExpectRgb(BackBufferPixel(8, 32), {0, 0, 255}, "left half: the back buffer's own");
    ExpectRgb(BackBufferPixel(40, 8), {0, 255, 0}, "top left of the outer: the inner");
    ExpectRgb(BackBufferPixel(56, 8), {255, 0, 0}, "top right of the outer");
    ExpectRgb(BackBufferPixel(40, 56), {255, 0, 0}, "bottom left of the outer");

    // Pop on an empty stack changes nothing.
    EXPECT_EQ(stack->PopRenderTarget(), nullptr);
    EXPECT_EQ(graphics->GetCurrentRenderTarget(), nullptr);
}

TEST_F(PassAndTargetGlTest, TargetsLargerThanTheWindowTestDepthOverAllTheirPixels) {
    ASSERT_TRUE(m_ready);
    cGraphics* graphics = GetGraphics();
    cDirectXTexture target(4 * kSize, 4 * kSize, PIXEL_FORMAT_A8R8G8B8, eTexturePool::Default, true);
    ASSERT_TRUE(graphics->PushRenderTarget(&target));
    graphics->Clear(GPU_CLEAR_TARGET | GPU_CLEAR_DEPTH, kBlue, 1.0f, 0);

    // Two full-target quads of vertex colour; the far one comes second.
    struct sVertex {
        float x, y, z;
        uint32_t color;
    };
    const sVertex near[4] = {
        {-1, -1, 0.25f, kGreen}, {-1, 1, 0.25f, kGreen}, {1, 1, 0.25f, kGreen}, {1, -1, 0.25f, kGreen}};
    const sVertex far[4] = {
        {-1, -1, 0.75f, kRed}, {-1, 1, 0.75f, kRed}, {1, 1, 0.75f, kRed}, {1, -1, 0.75f, kRed}};
    // Dynamic and filled in two steps: the append must keep the first quad
    // on the device as well.
    cDirectXVertexBuffer quads(FVF_XYZ | FVF_DIFFUSE, nullptr, 0);
    quads.SetDynamic(true);
    quads.Assign(near, 4);
    quads.Append(far, 4);
    graphics->SetProjectionMatrix(cMatrix());
    cTextureStageOps diffuse;
    diffuse.colorOp = GPU_TOP_SELECT_ARG1;
    diffuse.colorArg1 = GPU_TA_DIFFUSE;
    diffuse.alphaOp = GPU_TOP_SELECT_ARG1;
    diffuse.alphaArg1 = GPU_TA_DIFFUSE;
    graphics->SetTextureStage(0, diffuse);
    graphics->SetDepthTest(true);
    graphics->SetDepthWrite(true);
    quads.Select();
    graphics->GetQuadIndexBuffer()->Select();
    graphics->DrawIndexed(0, 4, 0, 2);
    graphics->DrawIndexed(4, 4, 0, 2);

    ExpectRgb(TargetPixel(target.GetTexture(), 10, 10), {0, 255, 0}, "inside the window's size");
    ExpectRgb(TargetPixel(target.GetTexture(), 200, 200), {0, 255, 0}, "beyond the window's size");
    EXPECT_EQ(graphics->PopRenderTarget(), &target);
}

TEST_F(PassAndTargetGlTest, AResetAmidNestedPushesDrawsToTheBackBufferAndAFailedTargetStaysEmpty) {
    ASSERT_TRUE(m_ready);
    cGraphics* graphics = GetGraphics();
    cRenderTargetStack* stack = GetRenderTargetStack();
    ASSERT_TRUE(stack->PushRenderTarget(nullptr));
    ASSERT_TRUE(stack->PushRenderTarget(nullptr));

    // A screen too large for any texture of the device.
    const int huge = Device()->GetCaps().maxTextureSize * 2;
    graphics->SetScreenRect(sIntRect{0, 0, huge, huge});
    {
        cLogCapture log;
        ASSERT_TRUE(graphics->ResetDevice(graphics->GetAppliedSettings()));
        EXPECT_TRUE(log.Contains("could not be made")) << "a failed target says so";
    }
    EXPECT_EQ(stack->GetDepth(), 0u);
    EXPECT_EQ(stack->GetPoolSize(), 2u);
    EXPECT_EQ(graphics->GetCurrentRenderTarget(), nullptr);

    ASSERT_TRUE(graphics->BeginFrame());
    EXPECT_FALSE(stack->PushRenderTarget(nullptr));  // empty: the back buffer stands in
    EXPECT_EQ(graphics->GetCurrentRenderTarget(), nullptr);
    graphics->Clear(GPU_CLEAR_TARGET, kGreen, 1.0f, 0);
    ExpectRgb(BackBufferPixel(32, 32), {0, 255, 0}, "drawn to the back buffer");
    stack->PopRenderTarget();

    // A screen the device can hold again: the pool's targets come back.
    graphics->SetScreenRect(sIntRect{0, 0, kSize, kSize});
    ASSERT_TRUE(graphics->ResetDevice(graphics->GetAppliedSettings()));
    ASSERT_TRUE(graphics->BeginFrame());
    EXPECT_TRUE(stack->PushRenderTarget(nullptr));
    ASSERT_NE(stack->GetTop()->GetTexture(), nullptr);
    EXPECT_EQ(stack->GetTop()->GetWidth(), kSize);
    stack->PopRenderTarget();
}

TEST_F(PassAndTargetGlTest, DynamicBuffersReportLostContentsAfterASimulatedLoss) {
    ASSERT_TRUE(m_ready);
    cGraphics* graphics = GetGraphics();
    const float vertex[3] = {1, 2, 3};
    cDirectXVertexBuffer dynamic(FVF_XYZ, nullptr, 0);
    dynamic.SetDynamic(true);
    dynamic.Assign(vertex, 1);
    cDirectXVertexBuffer managed(FVF_XYZ, nullptr, 0);
    managed.Assign(vertex, 1);
    graphics->EndFrame();

    Device()->SimulateLoss();
    EXPECT_FALSE(graphics->BeginFrame());
    EXPECT_FALSE(dynamic.IsContentsLost());
    Device()->EndSimulatedLoss();
    ASSERT_TRUE(graphics->BeginFrame());  // resets the device first

    EXPECT_TRUE(dynamic.IsContentsLost());
    EXPECT_FALSE(managed.IsContentsLost());
    ASSERT_NE(dynamic.GetDeviceBuffer(), nullptr);
    dynamic.Assign(vertex, 1);
    EXPECT_FALSE(dynamic.IsContentsLost());
    EXPECT_FALSE(dynamic.GetDeviceBuffer()->IsContentsLost());
}
