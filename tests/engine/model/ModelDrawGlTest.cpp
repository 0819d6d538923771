// Model instances drawn on a real GL context (SDL's offscreen driver on
// Mesa) through the scene viewer's code, read back pixel by pixel, and
// picked by window pixel the way a click is.

#include "engine/core/FileSystem.h"
#include "engine/core/Singleton.h"
#include "platform/gpu/GpuDevice.h"
#include "tools/scene_viewer/SceneViewer.h"
#include "tools/texture_fixtures/FixtureImages.h"

#include "tests/engine/graphics/GlGraphicsTest.h"
#include "tests/engine/model/ModelSceneFolder.h"
#include "tests/support/GlLeakCheckOff.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kSize = 64;

// In screen pixels, y up from the bottom: a door from (8, 8) to (40, 40),
// and in front of it (nearer, smaller z) a key over the door's top-right
// quarter, picked through a diamond-shaped outline
// that leaves the key's corners to the door.
constexpr const char* kHall = R"(
quad door texture=door at=8,8,0 size=32,32
quad key texture=key at=24,24,-1 size=16,16
hitshape key outline
  point 32 24 -1
  point 40 32 -1
  point 32 40 -1
  point 24 32 -1
end
)";

class ModelDrawGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartGlGraphics("model_gl_test", kSize, kSize));
        m_scenes = std::make_unique<cModelSceneFolder>();
        m_scenes->AddScene("hall", kHall);
        // 8 x 8 texels each: 4 x 4 pixels a door texel, 2 x 2 a key texel.
        m_scenes->AddTexture("door", 8, 8);
        m_scenes->AddTexture("key", 8, 8);
        m_scenes->Mount();
    }
    void TearDown() override {
        if (m_scenes)
            m_scenes->Unmount();
        m_scenes.reset();
        SingletoneBase::DestroyAll();
    }

    // A window pixel of the back buffer (y down from the top).
    static sRgb Pixel(int x, int y) {
        std::vector<uint8_t> bgra;
        if (!GetGraphics()->GetDevice()->ReadBackBuffer(sGpuRect{x, y, x + 1, y + 1}, bgra) ||
            bgra.size() < 4)
            return {-1, -1, -1};
        return {bgra[2], bgra[1], bgra[0]};
    }

    // Texel (x, y) of the fixture pattern times the tint.
    static sRgb Tinted(uint32_t x, uint32_t y, const cColor& tint) {
        uint8_t texel[4];
        PatternTexel(x, y, false, texel);
        return {int(texel[2] * tint.r + 0.5f), int(texel[1] * tint.g + 0.5f), int(texel[0] * tint.b + 0.5f)};
    }

    std::unique_ptr<cModelSceneFolder> m_scenes;
    cScopedCurrentFolder m_folder{GetCurrentFolder()};
};

}  // namespace

TEST_F(ModelDrawGlTest, TexturedQuadsDrawTintedAndAClickFindsTheTopmost) {
    cSceneViewer viewer;
    ASSERT_TRUE(viewer.Open("hall"));
    ASSERT_EQ(viewer.GetObjects().size(), 2u);
    viewer.SetView(kSize, kSize);
    const cColor tint(1.0f, 0.5f, 0.25f, 1.0f);
    viewer.Draw(tint);

    // The door spans window columns 8..40 and rows 24..56; its texture is
    // upright (texel row 0 at the top).
    ExpectRgb(Pixel(18, 30), Tinted(2, 1, tint), "door, top left");
    ExpectRgb(Pixel(14, 50), Tinted(1, 6, tint), "door, bottom left");
    ExpectRgb(Pixel(34, 50), Tinted(6, 6, tint), "door, bottom right");
    // The key, drawn after the door, covers its top-right quarter (columns
    // and rows 24..40).
    ExpectRgb(Pixel(37, 37), Tinted(6, 6, tint), "key, bottom right");
    ExpectRgb(Pixel(27, 25), Tinted(1, 0, tint), "key, top left");
    ExpectRgb(Pixel(4, 4), {0, 0, 0}, "nothing");
    ExpectRgb(Pixel(50, 32), {0, 0, 0}, "right of the door");

    EXPECT_EQ(viewer.Pick(32, 32), "key");
    EXPECT_EQ(viewer.Pick(16, 32), "door");
    EXPECT_EQ(viewer.Pick(38, 31), "key");  // inside the diamond, near its right corner
    // The key's corner lies outside its outline: the door behind answers.
    EXPECT_EQ(viewer.Pick(25, 25), "door");
    EXPECT_EQ(viewer.Pick(4, 4), "");
    EXPECT_EQ(viewer.Pick(39, 55), "door");
    EXPECT_EQ(viewer.Pick(41, 55), "");
}
