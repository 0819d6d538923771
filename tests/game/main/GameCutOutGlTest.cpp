// Cut-out art drawn without blending, on a real GL context (SDL's offscreen
// driver on Mesa): once the game object exists its transparent texels leave
// the background alone, also after the device has been reset.

#include "core/FileSystem.h"
#include "core/Singleton.h"
#include "engine/graphics/RenderPass.h"
#include "engine/graphics/ScreenQuad.h"
#include "game/main/Game.h"
#include "platform/gpu/GpuDevice.h"
#include "platform/gpu/GpuTexture.h"
#include "platform/gpu/TextureFormats.h"
#include "tests/engine/graphics/GlGraphicsTest.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kSize = 64;
constexpr uint32_t kBlue = 0xFF0000FFu;
// A shape's texel and the texel around it: red, opaque and fully transparent.
constexpr uint32_t kShape = 0xFFFF0000u;
constexpr uint32_t kAround = 0x00FF0000u;

class cFixedSource : public cTextureSource {
public:
    cGpuTexture* GetStageTexture() override { return texture.get(); }
    std::unique_ptr<cGpuTexture> texture;
};

class GameCutOutGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("XDG_DATA_HOME", m_userData.Path().c_str(), 1);
        ASSERT_TRUE(StartGlGraphics("game_cut_out_test", kSize, kSize));
        // Left texel the shape, right texel around it.
        cGpuDevice* device = GetGraphics()->GetDevice();
        m_source.texture = device->CreateTexture(2, 1, PIXEL_FORMAT_A8R8G8B8);
        sTextureLock lock;
        ASSERT_TRUE(m_source.texture && m_source.texture->Lock(lock));
        const uint32_t texels[2] = {kShape, kAround};
        std::memcpy(lock.bits, texels, sizeof texels);
        m_source.texture->Unlock();
    }
    void TearDown() override {
        m_source.texture.reset();
        SingletoneBase::DestroyAll();
        unsetenv("XDG_DATA_HOME");
    }

    // The texture over the whole picture, on blue, through an opaque pass.
    void DrawCutOut() {
        cGraphics* graphics = GetGraphics();
        ASSERT_TRUE(graphics->BeginFrame());
        graphics->Clear(GPU_CLEAR_TARGET, kBlue, 1.0f, 0);
        cRenderPass pass;
        cRenderStage stage;
        stage.SetTexture(&m_source);
        pass.AddStage(stage);
        pass.GetOperations().push_back(TextureTimesFactorOps());
        pass.SetBlendMode(eBlendMode::Opaque);
        graphics->m_stageColor = sGpuColor{1.0f, 1.0f, 1.0f, 1.0f};
        // The unit quad onto clip space -1..1.
        cMatrix projection;
        projection(0, 0) = 2.0f;
        projection(1, 1) = 2.0f;
        projection(3, 0) = -1.0f;
        projection(3, 1) = -1.0f;
        graphics->SetProjectionMatrix(projection);
        pass.Begin();
        GetScreenQuad()->Draw(false);
        pass.End();
    }

    sRgb Pixel(int x, int y) {
        std::vector<uint8_t> bgra;
        if (!GetGraphics()->GetDevice()->ReadBackBuffer(sGpuRect{x, y, x + 1, y + 1}, bgra) ||
            bgra.size() < 4)
            return {-1, -1, -1};
        return {bgra[2], bgra[1], bgra[0]};
    }

    cTempFolder m_userData;
    cScopedCurrentFolder m_folder{GetCurrentFolder()};
    cFixedSource m_source;
};

}  // namespace

TEST_F(GameCutOutGlTest, TransparentTexelsLeaveTheBackgroundOnceTheGameExists) {
    // Without the game's states the device draws every texel of an opaque
    // pass: the shape comes with a box around it.
    DrawCutOut();
    ExpectRgb(Pixel(16, 32), {255, 0, 0}, "shape, no game");
    ExpectRgb(Pixel(48, 32), {255, 0, 0}, "around the shape, no game: a box");

    cGame game;
    EXPECT_TRUE(GetGraphics()->GetAlphaTest());
    DrawCutOut();
    ExpectRgb(Pixel(16, 32), {255, 0, 0}, "shape");
    ExpectRgb(Pixel(48, 32), {0, 0, 255}, "around the shape: the background");

    // A video option change resets the device to its starting state; the
    // game's alpha test must come back with it.
    ASSERT_TRUE(GetGraphics()->ResetDevice(GetGraphics()->GetAppliedSettings()));
    DrawCutOut();
    ExpectRgb(Pixel(16, 32), {255, 0, 0}, "shape after a reset");
    ExpectRgb(Pixel(48, 32), {0, 0, 255}, "around the shape after a reset");
}
