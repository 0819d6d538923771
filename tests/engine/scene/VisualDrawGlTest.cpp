// Visuals drawn by the object manager's frame on a real GL context (SDL's
// offscreen driver on Mesa), read back pixel by pixel: a model picture at
// its object's world position and colour, and a flip-book object showing the
// frame its sequence has reached. The flip-book's play, loop and stop rules
// are checked as a table on the same objects.

#include "core/MemoryStream.h"
#include "core/StringIdRegistry.h"
#include "engine/graphics/RenderPass.h"
#include "engine/image/TextureAnimationResource.h"
#include "engine/model/AnimationController.h"
#include "engine/model/ModelInstance.h"
#include "engine/scene/FactoryRegistry.h"
#include "engine/scene/GameTextureAnimation.h"
#include "engine/scene/PictureVisual.h"
#include "tests/core/GeometryExpect.h"
#include "tests/engine/scene/SceneGlTest.h"
#include "tests/engine/scene/VisualObject.h"
#include "tests/support/GlLeakCheckOff.h"
#include "tools/texanim_writer/TextureAnimationWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A 16 x 16 quad of the 8 x 8 pattern texture "door" (2 x 2 pixels a texel)
// with its lower-left corner at the object's origin; "sheet", the same quad
// as a sprite sheet of four frames with a clip "run" over them.
constexpr const char* kVisualHall =
    "quad door texture=door at=0,0,0 size=16,16\n"
    "quad sheet texture=door at=0,0,0 size=16,16\n"
    "frames sheet step=0.25,0 count=4 perrow=4\n"
    "clip sheet run start=0 end=3 length=1\n";

using PictureObject = cVisualObject<cPictureVisual>;

class VisualDrawGlTest : public cSceneGlTest {
protected:
    VisualDrawGlTest() : cSceneGlTest("visual_gl_test") {}
    void AddScenes(cModelSceneFolder& scenes) override {
        scenes.AddScene("hall", kVisualHall);
        scenes.AddTexture("door", 8, 8);

        // Frame 0 fills (0, 0)..(16, 16), frame 1 (32, 32)..(48, 48), both
        // of "door", so the frame shown is told by where pixels appear.
        RegisterTextureAnimationType();
        cFlipBookBuilder book;
        const uint32_t door = book.AddTexture("door");
        book.AddQuadFrame(door, 0, 0, 16, 16);
        book.AddQuadFrame(door, 32, 32, 16, 16);
        book.AddSequence("walk", false, {{0, 0.5f}, {1, 0.25f}});
        book.AddSequence("spin", true, {{0, 0.5f}, {1, 0.5f}});
        book.AddSequence("none", false, {});
        cMemoryStream stream;
        ASSERT_TRUE(WriteTextureAnimation(book.GetData(), stream));
        scenes.AddFile("book.texanim",
                       std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize()));
    }
};

}  // namespace

TEST_F(VisualDrawGlTest, APictureIsDrawnAtItsObjectsWorldPlaceAndColour) {
    cGameObject* root = GetObjectManager()->GetRoot();
    // The parent moves and tints; the picture inherits both.
    auto* group = new cGameObject("group", root);
    group->GetTransform().SetLocalMatrix(Translation(10.0f, 0.0f, 0.0f));
    group->GetTransform().SetColor(1.0f, 0.5f, 1.0f, 1.0f);
    auto* picture = new PictureObject("picture", group);
    picture->SetModel("hall.door");
    ASSERT_NE(picture->visual.GetModelInstance()->GetMesh(), nullptr);
    picture->GetTransform().SetLocalMatrix(Translation(10.0f, 10.0f, 0.0f));
    picture->GetTransform().SetColor(1.0f, 1.0f, 0.5f, 1.0f);
    GetObjectManager()->Update(0.0f);
    DrawFrame();

    // World place (20, 10)..(36, 26): window columns 20..36, rows 38..54;
    // texel row 0 at the top. World colour (1, 0.5, 0.5).
    const cColor tint(1.0f, 0.5f, 0.5f, 1.0f);
    ExpectRgb(Pixel(21, 39), Tinted(0, 0, tint), "top left");
    ExpectRgb(Pixel(23, 41), Tinted(1, 1, tint), "second texel");
    ExpectRgb(Pixel(35, 53), Tinted(7, 7, tint), "bottom right");
    ExpectRgb(Pixel(12, 45), {0, 0, 0}, "left of it, where it would be without the parent's move");
    ExpectRgb(Pixel(25, 30), {0, 0, 0}, "above it");
    // The model's box became the object's local bounds.
    EXPECT_EQ(picture->GetTransform().GetLocalBounds(), cBox(cVector3(0, 0, 0), cVector3(16, 16, 0)));
}

TEST_F(VisualDrawGlTest, AFlipBookObjectShowsTheFrameItsSequenceReached) {
    cGameObject* root = GetObjectManager()->GetRoot();
    cGameObject* object =
        GetObjectManager()->GetRegistry().CreateByKeyword("texture_animation", "book", root);
    ASSERT_NE(object, nullptr);
    auto* book = static_cast<cGameTextureAnimation*>(object);
    ASSERT_TRUE(book->SetAttribute(StringId("source"), "book"));
    ASSERT_NE(book->GetTextureAnimation().GetResource(), nullptr);
    book->GetTransform().SetColor(0.5f, 1.0f, 1.0f, 1.0f);
    SetAnimation(book, "walk");
    const cColor tint(0.5f, 1.0f, 1.0f, 1.0f);

    struct sStep {
        float dt;
        bool lowerLeftLit, upperRightLit;
    };
    // 0.5 s on frame 0, then 0.25 s on frame 1, where it stops and stays.
    const sStep steps[] = {{0.0f, true, false},
                           {0.4f, true, false},
                           {0.2f, false, true},
                           {0.3f, false, true},
                           {5.0f, false, true}};
    for (const sStep& step : steps) {
        SCOPED_TRACE(testing::Message() << "after " << step.dt);
        GetObjectManager()->Update(step.dt);
        DrawFrame();
        // Frame 0: window columns 0..16, rows 48..64; frame 1: columns
        // 32..48, rows 16..32.
        ExpectRgb(Pixel(1, 49), step.lowerLeftLit ? Tinted(0, 0, tint) : sRgb{0, 0, 0}, "frame 0");
        ExpectRgb(Pixel(35, 19), step.upperRightLit ? Tinted(1, 1, tint) : sRgb{0, 0, 0}, "frame 1");
    }
    EXPECT_FALSE(book->GetVisualAnimator().IsAnyPlaying());
    // The shown frame's box is the object's bounds and hit shape.
    EXPECT_EQ(book->GetTransform().GetLocalBounds(), cBox(cVector3(32, 32, 0), cVector3(48, 48, 0)));
    EXPECT_TRUE(
        book->GetTransform().GetCollisionRef().HitTest(sRay(cVector3(40, 40, -5), cVector3(0, 0, 10))));
    EXPECT_FALSE(
        book->GetTransform().GetCollisionRef().HitTest(sRay(cVector3(8, 8, -5), cVector3(0, 0, 10))));
}

TEST_F(VisualDrawGlTest, FlipBookPlayLoopAndStopRules) {
    auto* book = new cGameTextureAnimation("book", GetObjectManager()->GetRoot());
    cTextureAnimationVisual& visual = book->GetTextureAnimation();
    book->SetAttribute(StringId("source"), "book");

    struct sCase {
        const char* what;
        const char* play;
        std::vector<float> updates;
        bool playing;
        int entry;
        float time, length;
    };
    const sCase cases[] = {
        {"play starts at the first entry", "walk", {}, true, 0, 0.0f, 0.75f},
        {"an update that overshoots moves one entry only", "walk", {0.9f}, true, 1, 0.9f, 0.75f},
        {"a sequence that does not loop stops on its last entry",
         "walk",
         {0.5f, 0.25f},
         false,
         1,
         0.0f,
         0.75f},
        {"a looping sequence starts again at 0", "spin", {0.5f, 0.5f}, true, 0, 0.0f, 1.0f},
        {"an unknown name plays nothing", "missing", {0.1f}, false, 0, 0.0f, 0.0f},
        {"a sequence without entries plays nothing", "none", {0.1f}, false, 0, 0.0f, 0.0f},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        book->SetAttribute(StringId("source"), "book");  // no sequence again
        visual.Play(c.play);
        for (float dt : c.updates)
            visual.Update(dt);
        EXPECT_EQ(visual.IsPlaying(), c.playing);
        EXPECT_EQ(visual.GetEntry(), c.entry);
        EXPECT_FLOAT_EQ(visual.GetTime(), c.time);
        EXPECT_FLOAT_EQ(visual.GetLength(), c.length);
    }

    // Seeking snaps to the entry the time falls in and shows its frame.
    book->SetAttribute(StringId("source"), "book");
    visual.Play("walk");
    visual.SetProgress(0.8f);  // 0.6 s: the second entry
    EXPECT_EQ(visual.GetEntry(), 1);
    EXPECT_EQ(visual.GetFrame(), 1);
    visual.SetProgress(0.0f);
    EXPECT_EQ(visual.GetEntry(), 0);
    visual.SetProgress(2.0f);  // clamped to the end
    EXPECT_EQ(visual.GetEntry(), 1);

    // Loop follows SetLoop on the current sequence; Stop and Resume.
    visual.SetLoop("walk", true);
    EXPECT_TRUE(visual.IsLooped());
    visual.Stop();
    EXPECT_FALSE(visual.IsPlayingNamed("walk"));
    EXPECT_TRUE(visual.IsCurrent("walk"));
    visual.Resume();
    EXPECT_TRUE(visual.IsPlayingNamed("walk"));

    // A zero duration (speed 0) neither divides by zero nor stalls: each
    // update moves on by one entry.
    visual.SetSpeed("spin", 0.0f);
    visual.Play("spin");
    EXPECT_FLOAT_EQ(visual.GetLength(), 0.0f);
    visual.Update(0.0f);
    EXPECT_EQ(visual.GetEntry(), 1);
    visual.SetProgress(0.5f);
    EXPECT_EQ(visual.GetEntry(), 0);
    EXPECT_EQ(book->GetVisualAnimator().GetProgress("spin"), 0.0f);
}

TEST_F(VisualDrawGlTest, APictureWithoutAnimationsAnswersNothing) {
    auto* picture = new PictureObject("picture", GetObjectManager()->GetRoot());
    picture->SetModel("hall.door");
    cPictureVisual& visual = picture->visual;
    visual.Play("open");
    visual.SetProgress(0.5f);
    EXPECT_FALSE(visual.IsPlaying());
    EXPECT_EQ(visual.GetLength(), 0.0f);
    EXPECT_EQ(visual.GetCurrentName(), "");
    EXPECT_TRUE(visual.IsForward());

    // "intensive" without "alpha_blend" blends nothing; the filter reaches
    // the first material.
    ASSERT_TRUE(picture->SetAttribute(ID_INTENSIVE, "true"));
    ASSERT_TRUE(picture->SetAttribute(ID_ALPHA_BLEND, "false"));
    const cRenderPass& pass = *visual.GetModelInstance()->GetMaterials().front().GetRenderPass();
    ASSERT_NE(pass.GetBlendState(), nullptr);
    EXPECT_FALSE(pass.GetBlendState()->enabled);
    ASSERT_TRUE(picture->SetAttribute(ID_ALPHA_BLEND, "true"));
    EXPECT_EQ(pass.GetBlendState()->destination, GPU_BLEND_ONE);
    ASSERT_TRUE(picture->SetAttribute(ID_FILTER, "linear"));
    EXPECT_EQ(visual.GetFilter(), ePictureFilter::Linear);
    // Ids the visual does not know stay unanswered.
    EXPECT_FALSE(picture->SetAttribute(ID_3D, "true"));
}

TEST_F(VisualDrawGlTest, APictureForwardsToItsModelsController) {
    auto* picture = new PictureObject("picture", GetObjectManager()->GetRoot());
    picture->SetModel("hall.sheet");
    cPictureVisual& visual = picture->visual;
    cAnimationController* controller = visual.GetModelInstance()->GetAnimationController();
    ASSERT_NE(controller, nullptr);
    // A speed is the clip's length in seconds, from its next play on.
    visual.SetSpeed("run", 2.0f);
    visual.Play("run");
    EXPECT_TRUE(visual.IsPlaying());
    EXPECT_TRUE(visual.IsPlayingNamed("run"));
    EXPECT_EQ(visual.GetCurrentName(), "run");
    EXPECT_FLOAT_EQ(visual.GetLength(), 2.0f);
    visual.SetProgress(0.5f);
    EXPECT_FLOAT_EQ(visual.GetTime(), 1.0f);
    visual.Update(0.5f);
    EXPECT_FLOAT_EQ(visual.GetTime(), 1.5f);
    visual.SetDirection(false);
    EXPECT_FALSE(visual.IsForward());
    EXPECT_FALSE(controller->m_forward);
    visual.Stop();
    EXPECT_FALSE(visual.IsPlaying());
    visual.Resume();
    EXPECT_TRUE(visual.IsPlaying());
}
