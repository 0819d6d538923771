// Model instances drawn on a real GL context (SDL's offscreen driver on
// Mesa) through the scene viewer's code, read back pixel by pixel, and
// picked by window pixel the way a click is.

#include "tools/scene_viewer/SceneViewer.h"

#include "tests/engine/model/ModelGlTest.h"
#include "tests/support/GlLeakCheckOff.h"

#include <gtest/gtest.h>

namespace {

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

class ModelDrawGlTest : public cModelGlTest {
protected:
    ModelDrawGlTest() : cModelGlTest("model_gl_test") {}
    void AddScenes(cModelSceneFolder& scenes) override {
        scenes.AddScene("hall", kHall);
        // 8 x 8 texels each: 4 x 4 pixels a door texel, 2 x 2 a key texel.
        scenes.AddTexture("door", 8, 8);
        scenes.AddTexture("key", 8, 8);
    }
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
