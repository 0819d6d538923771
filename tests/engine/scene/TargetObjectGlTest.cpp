// A target object drawn by the object manager's frame on a real GL context:
// its merged subtree costs a few draw calls and still shows each picture at
// its place, through the target's own movement, with its texture.

#include "engine/scene/GeometryObject.h"
#include "engine/scene/TargetObject.h"
#include "tests/core/GeometryExpect.h"
#include "tests/engine/scene/SceneGlTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// 16 x 16 quads of the 8 x 8 pattern under three texture names.
constexpr const char* kMosaicTiles = R"(
quad a texture=a at=0,0,0 size=16,16
quad b texture=b at=0,0,0 size=16,16
quad c texture=c at=0,0,0 size=16,16
)";

class TargetObjectGlTest : public cSceneGlTest {
protected:
    TargetObjectGlTest() : cSceneGlTest("target_object_gl_test") {}
    void AddScenes(cModelSceneFolder& scenes) override {
        scenes.AddScene("tiles", kMosaicTiles);
        for (const char* name : {"a", "b", "c"})
            scenes.AddTexture(name, 8, 8);
    }
};

TEST_F(TargetObjectGlTest, FiveHundredQuadsOverThreeTexturesTakeAtMostFourDrawCalls) {
    cGameObject* root = GetObjectManager()->GetRoot();
    auto* target = new cTargetObject("target", root);
    target->OnLoaded();
    target->GetTransform().SetLocalMatrix(Translation(4.0f, 0.0f, 0.0f));
    // 499 quads piled up over (0, 0)..(35, 40); one alone at (40, 40) in the
    // target's space. Each texture has its own draw-order value, as content
    // groups them.
    for (int i = 0; i < 500; ++i) {
        const char* texture = i % 3 == 0 ? "a" : i % 3 == 1 ? "b" : "c";
        auto* quad = new cGeometryObject("quad" + std::to_string(i), target);
        quad->SetModel(std::string("tiles.") + texture);
        quad->SetSort(i % 3);
        const float x = i == 0 ? 40.0f : float(i % 20);
        const float y = i == 0 ? 40.0f : float(i / 20);
        quad->GetTransform().SetLocalMatrix(Translation(x, y, 0.0f));
    }
    GetObjectManager()->Update(0.0f);

    const uint32_t before = GetGraphics()->GetDrawCallCount();
    DrawFrame();
    EXPECT_LE(GetGraphics()->GetDrawCallCount() - before, 4u);
    EXPECT_EQ(target->GetGeometry().GetIndexCount(), 500u * 6u);

    // The lone quad covers world (44, 40)..(60, 56): window columns 44..60,
    // rows 8..24, texel row 0 at the top.
    const cColor white(1.0f, 1.0f, 1.0f, 1.0f);
    ExpectRgb(Pixel(45, 9), Tinted(0, 0, white), "top left texel");
    ExpectRgb(Pixel(59, 23), Tinted(7, 7, white), "bottom right texel");
    ExpectRgb(Pixel(62, 16), {0, 0, 0}, "right of it");
    ExpectRgb(Pixel(45, 27), {0, 0, 0}, "below it");
}

TEST_F(TargetObjectGlTest, AnOwnTextureDrawsEveryMergedQuadInOneCallWithIt) {
    cGameObject* root = GetObjectManager()->GetRoot();
    auto* target = new cTargetObject("target", root);
    target->GetProperties().SetByName("texture", "a");
    target->OnLoaded();
    for (int i = 0; i < 2; ++i) {
        auto* quad = new cGeometryObject("quad" + std::to_string(i), target);
        quad->SetModel("tiles.a");
        quad->GetTransform().SetLocalMatrix(Translation(i * 32.0f, 0.0f, 0.0f));
    }
    auto* other = new cGeometryObject("other", target);
    other->SetModel("tiles.b");
    other->GetTransform().SetLocalMatrix(Translation(0.0f, 32.0f, 0.0f));
    GetObjectManager()->Update(0.0f);

    const uint32_t before = GetGraphics()->GetDrawCallCount();
    DrawFrame();
    // One merged call; the quad of another texture draws by itself.
    EXPECT_EQ(GetGraphics()->GetDrawCallCount() - before, 2u);
    // The own texture filters linearly: a pixel a quarter texel past texel
    // (3, 3) mixes its neighbours, and the pattern's green (32 y + 3 x)
    // blends to its value there. The unmerged quad keeps point filtering.
    EXPECT_NEAR(Pixel(39, 55).g, 32 * 3.25 + 3 * 3.25, 2) << "second merged quad";
    const cColor white(1.0f, 1.0f, 1.0f, 1.0f);
    ExpectRgb(Pixel(7, 23), Tinted(3, 3, white), "the other texture's quad, drawn unmerged");
}

}  // namespace
