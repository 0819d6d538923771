// The texture-frame controller on the recording device: the frame shown at
// known times (rounded to the nearer frame, never past the sheet), backward
// play with its wrap, and clips of no length.

#include "engine/model/FrameController.h"
#include "tests/engine/model/AnimatedScene.h"

#include <gtest/gtest.h>

namespace {

class FrameControllerTest : public cAnimatedSceneTest {};

struct sOffset {
    float u, v;
};

sOffset TextureOffsetOf(const cModelInstance& instance) {
    sOffset offset{-1.0f, -1.0f};
    if (!instance.GetMaterials().empty())
        instance.GetMaterials()[0].GetTextureOffset(offset.u, offset.v);
    return offset;
}

}  // namespace

TEST_F(FrameControllerTest, TheFrameAtKnownTimes) {
    struct sCase {
        const char* clip;
        bool forward;
        float seconds;  // after Play, in one update
        int frame;
        bool playing;
    };
    const sCase kCases[] = {
        // Frames 0..5 over a second: frame = clip position + 0.5, truncated.
        {"run", true, 0.0f, 0, true},
        {"run", true, 0.09f, 0, true},
        {"run", true, 0.11f, 1, true},
        {"run", true, 0.5f, 3, true},
        {"run", true, 0.95f, 5, true},
        {"run", true, 1.35f, 2, true},  // wrapped: 0.35 s in
        {"once", true, 1.3f, 5, false},
        // Backward a looping clip wraps from its start to its end.
        {"run", false, 0.1f, 5, true},
        {"run", false, 0.5f, 3, true},
        {"once", false, 0.1f, 0, false},
        // A clip of no length shows its start frame.
        {"hold", true, 0.0f, 2, true},
        {"hold", true, 0.4f, 2, false},
        // Never past the sheet's last frame.
        {"past", true, 0.9f, 5, true},
    };
    for (const sCase& c : kCases) {
        SCOPED_TRACE(std::string(c.clip) + (c.forward ? " forward" : " backward") + " at " +
                     std::to_string(c.seconds));
        cModelInstance sheet("anim.sheet");
        auto* frames = dynamic_cast<cFrameController*>(sheet.GetAnimationController());
        ASSERT_NE(frames, nullptr);
        EXPECT_TRUE(frames->IsFrameAnimation());
        EXPECT_FALSE(sheet.HasOwnVertices());
        ASSERT_TRUE(frames->Play(0, PlayParams(c.clip)));
        frames->m_forward = c.forward;
        sheet.SetChangeMask(0);
        frames->Update(c.seconds);
        EXPECT_EQ(frames->GetFrame(), c.frame);
        EXPECT_EQ(frames->m_playing, c.playing);
        const sOffset offset = TextureOffsetOf(sheet);
        EXPECT_FLOAT_EQ(offset.u, 0.25f * float(c.frame % 4));
        EXPECT_FLOAT_EQ(offset.v, 0.5f * float(c.frame / 4));
        EXPECT_EQ(sheet.GetChangeMask(), kModelChangedTextureCoordinates);
    }
}

TEST_F(FrameControllerTest, SeekStopAndResume) {
    cModelInstance sheet("anim.sheet");
    cAnimationController* frames = sheet.GetAnimationController();
    ASSERT_NE(frames, nullptr);
    ASSERT_TRUE(frames->Play(0, PlayParams("run")));
    frames->Seek(0.5f);
    EXPECT_EQ(dynamic_cast<cFrameController*>(frames)->GetFrame(), 3);
    // A seek past the end shows the last frame.
    frames->Seek(4.0f);
    EXPECT_EQ(dynamic_cast<cFrameController*>(frames)->GetFrame(), 5);

    frames->Stop(0);
    frames->Update(0.2f);
    EXPECT_EQ(dynamic_cast<cFrameController*>(frames)->GetFrame(), 5);
    frames->Resume(0);
    EXPECT_TRUE(frames->m_playing);
    EXPECT_FALSE(frames->Play(0, PlayParams("missing")));

    // A copy starts with nothing playing and moves its own texture.
    cModelInstance copy(sheet);
    ASSERT_NE(copy.GetAnimationController(), nullptr);
    EXPECT_FALSE(copy.GetAnimationController()->m_playing);
    ASSERT_TRUE(copy.GetAnimationController()->Play(0, PlayParams("run")));
    copy.GetAnimationController()->Update(0.2f);
    EXPECT_FLOAT_EQ(TextureOffsetOf(copy).u, 0.25f);
}
