// Animated models on a real GL context (SDL's offscreen driver on Mesa),
// read back at chosen times: a quad whose right edge morphs (blended and
// stepped) and a sprite sheet whose frames move the texture (forward and
// backward).

#include "engine/model/AnimationController.h"
#include "tools/scene_viewer/SceneViewer.h"

#include "tests/engine/model/ModelGlTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// In screen pixels, y up: "wave" from (0, 40) to (W, 64), W = 16 at key time
// 0 and 48 at key time 1 (clips "grow" over a second and "snap", the same
// stepped); "sheet" from (0, 0) to (32, 32) shows a quarter of its texture,
// one of four frames in rows of two (clip "run": frames 0..3 over a second,
// looping).
constexpr const char* kAnimated = R"(
mesh wave format=xyz|tex1
  vertex 0 40 0 0 1
  vertex 0 64 0 0 0
  vertex 16 64 0 1 0
  vertex 16 40 0 1 1
  triangle 1 2 3
  triangle 1 3 0
  material stage=white
end
keytimes wave 0 1
morph wave position
  key 0,40,0 0,64,0 16,64,0 16,40,0
  key 0,40,0 0,64,0 48,64,0 48,40,0
end
clip wave grow start=0 end=1 length=1
clip wave snap start=0 end=1 length=1 step
mesh sheet format=xyz|tex1
  vertex 0 0 0 0 0.5
  vertex 0 32 0 0 0
  vertex 32 32 0 0.5 0
  vertex 32 0 0 0.5 0.5
  triangle 1 2 3
  triangle 1 3 0
  material stage=frames
end
frames sheet step=0.5,0.5 count=4 perrow=2
clip sheet run start=0 end=3 length=1 loop
)";

// The frames' colours: frame f fills quarter (f mod 2, f div 2) of the
// texture.
constexpr uint32_t kFrameColours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

sRgb FrameColour(int frame) {
    const uint32_t c = kFrameColours[frame];
    return {int(c >> 16), int((c >> 8) & 0xFF), int(c & 0xFF)};
}

class AnimationGlTest : public cModelGlTest {
protected:
    AnimationGlTest() : cModelGlTest("animation_gl_test") {}
    void AddScenes(cModelSceneFolder& scenes) override {
        scenes.AddScene("animated", kAnimated);
        const tBytes white = EncodeBmp24(4, 4, [](uint32_t, uint32_t) { return 0xFFFFFFu; });
        scenes.AddFile("white.bmp", std::string(white.begin(), white.end()));
        const tBytes frames =
            EncodeBmp24(8, 8, [](uint32_t x, uint32_t y) { return kFrameColours[(x / 4) + 2 * (y / 4)]; });
        scenes.AddFile("frames.bmp", std::string(frames.begin(), frames.end()));
    }

    cAnimationController* ControllerOf(cSceneViewer& viewer, const std::string& name) {
        for (const auto& object : viewer.GetObjects())
            if (object->name == name)
                return object->model.GetInstance().GetAnimationController();
        return nullptr;
    }

    void DrawAll(cSceneViewer& viewer) {
        GetGraphics()->Clear(GPU_CLEAR_TARGET | GPU_CLEAR_DEPTH, 0xFF000000u, 1.0f, 0);
        viewer.Draw();
    }
};

}  // namespace

TEST_F(AnimationGlTest, TheMorphedQuadAtChosenTimes) {
    struct sCase {
        const char* clip;
        float seconds;
        int rightEdge;  // in window pixels
    };
    const sCase kCases[] = {
        {"grow", 0.0f, 16}, {"grow", 0.5f, 32}, {"grow", 2.0f, 48}, {"snap", 0.4f, 16}, {"snap", 0.6f, 48},
    };
    cSceneViewer viewer;
    ASSERT_TRUE(viewer.Open("animated"));
    viewer.SetView(kSize, kSize);
    cAnimationController* wave = ControllerOf(viewer, "wave");
    ASSERT_NE(wave, nullptr);
    for (const sCase& c : kCases) {
        SCOPED_TRACE(std::string(c.clip) + " at " + std::to_string(c.seconds));
        cAnimationPlayParams params;
        params.clipName = c.clip;
        ASSERT_TRUE(wave->Play(0, params));
        wave->Update(c.seconds);
        DrawAll(viewer);
        // Rows 0..24 are the quad's; a pixel either side of its right edge.
        ExpectRgb(Pixel(c.rightEdge - 3, 12), {255, 255, 255}, "inside the edge");
        ExpectRgb(Pixel(c.rightEdge + 3, 12), {0, 0, 0}, "outside the edge");
    }
}

TEST_F(AnimationGlTest, TheSpriteSheetAtChosenTimes) {
    struct sCase {
        bool forward;
        float seconds;
        int frame;
    };
    const sCase kCases[] = {
        {true, 0.0f, 0},
        {true, 0.3f, 1},
        {true, 0.5f, 2},
        {true, 0.9f, 3},
        {true, 1.2f, 1},
        // Backward the clip wraps from its first frame to its last.
        {false, 0.1f, 3},
        {false, 0.45f, 2},
    };
    cSceneViewer viewer;
    ASSERT_TRUE(viewer.Open("animated"));
    viewer.SetView(kSize, kSize);
    cAnimationController* sheet = ControllerOf(viewer, "sheet");
    ASSERT_NE(sheet, nullptr);
    for (const sCase& c : kCases) {
        SCOPED_TRACE(std::string(c.forward ? "forward" : "backward") + " at " + std::to_string(c.seconds));
        cAnimationPlayParams params;
        params.clipName = "run";
        ASSERT_TRUE(sheet->Play(0, params));
        sheet->m_forward = c.forward;
        sheet->Update(c.seconds);
        DrawAll(viewer);
        // The middle of the quad (window rows 32..64).
        ExpectRgb(Pixel(16, 48), FrameColour(c.frame), "the frame");
    }
}
