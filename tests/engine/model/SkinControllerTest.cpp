// The skinned controller on the recording device: the skinned pose at known
// times, clip weights over a cross-fade and the channel leaving when its
// fade ends, clips of another key blending, bone matrices by name, fades
// and clips of no time, and copies of an instance.

#include "engine/model/SkinController.h"
#include "tests/engine/model/AnimatedScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class SkinControllerTest : public cAnimatedSceneTest {};

cSkinController* SkinOf(cModelInstance& instance) {
    return dynamic_cast<cSkinController*>(instance.GetAnimationController());
}

float WeightOf(const cSkinController& skin, const char* clip) {
    const cSkinChannel* channel = skin.GetChannel(clip);
    return channel ? channel->GetWeight() : NAN;
}

}  // namespace

TEST_F(SkinControllerTest, LiftMovesTheVerticesOfTheRoot) {
    struct sCase {
        float seconds;  // after Play, in one update
        float rise;     // of vertices 0 and 1 (the root's alone)
    };
    // The clip spans key times 0..2 over its default second.
    const sCase kCases[] = {{0.0f, 0.0f}, {0.25f, 5.0f}, {0.5f, 10.0f}, {0.75f, 5.0f}, {1.25f, 5.0f}};
    for (const sCase& c : kCases) {
        SCOPED_TRACE(c.seconds);
        cModelInstance strip("anim.strip");
        cSkinController* skin = SkinOf(strip);
        ASSERT_NE(skin, nullptr);
        ASSERT_TRUE(strip.HasOwnVertices());
        ASSERT_TRUE(skin->Play(0, PlayParams("lift")));
        skin->Update(c.seconds);
        const std::vector<float> p = PosedPositions(strip);
        ASSERT_EQ(p.size(), 18u);
        EXPECT_NEAR(p[1], c.rise, 1e-4f);         // vertex 0 y
        EXPECT_NEAR(p[4], 4.0f + c.rise, 1e-4f);  // vertex 1 y
        // The tip follows its parent: the whole strip rises.
        EXPECT_NEAR(p[16], c.rise, 1e-4f);  // vertex 5 y
        EXPECT_NEAR(p[15], 20.0f, 1e-4f);   // vertex 5 x
        EXPECT_TRUE(skin->IsPlaying(0));
        EXPECT_FLOAT_EQ(skin->GetLength(0), 1.0f);
    }
}

TEST_F(SkinControllerTest, BendTurnsTheTipAboutItsBone) {
    cModelInstance strip("anim.strip");
    cSkinController* skin = SkinOf(strip);
    ASSERT_NE(skin, nullptr);
    ASSERT_TRUE(skin->Play(0, PlayParams("bend")));
    skin->Update(0.5f);  // key time 3: 45 degrees
    const std::vector<float> p = PosedPositions(strip);
    ASSERT_EQ(p.size(), 18u);
    // Vertex 4 (20, 4) turns about (10, 0): its distance stays, and it
    // leaves its place.
    const float dx = p[12] - 10.0f, dy = p[13];
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), std::sqrt(116.0f), 1e-3f);
    EXPECT_GT(std::fabs(p[12] - 20.0f) + std::fabs(p[13] - 4.0f), 1.0f);
    // Vertex 0, the root's alone, stays.
    EXPECT_NEAR(p[0], 0.0f, 1e-5f);
    EXPECT_NEAR(p[1], 0.0f, 1e-5f);
    // The tip's bone matrix maps its bind place to where it turned to; an
    // unknown name gets the identity.
    cVector3 moved;
    Vec3Transform(moved, cVector3(20.0f, 4.0f, 0.0f), skin->GetBoneMatrix("tip"));
    EXPECT_NEAR(moved.x, p[12], 1e-4f);
    EXPECT_NEAR(moved.y, p[13], 1e-4f);
    EXPECT_EQ(skin->GetBoneMatrix("root"), cMatrix::Identity());
    EXPECT_EQ(skin->GetBoneMatrix("nothing"), cMatrix::Identity());
}

TEST_F(SkinControllerTest, ACrossFadeMovesTheWeightAndEndsTheOldChannel) {
    cModelInstance strip("anim.strip");
    cSkinController* skin = SkinOf(strip);
    ASSERT_NE(skin, nullptr);
    // Times a binary fraction can hold exactly.
    ASSERT_TRUE(skin->Play(0, PlayParams("lift", 0.0f, 0.5f)));
    skin->Update(0.125f);
    EXPECT_FLOAT_EQ(WeightOf(*skin, "lift"), 1.0f);
    ASSERT_TRUE(skin->Play(0, PlayParams("bend", 0.5f, 0.5f)));
    EXPECT_EQ(skin->GetChannel("lift")->GetState(), SKIN_FADE_OUT);

    struct sStep {
        float seconds;
        float lift, bend;  // weights after it
        size_t active;
    };
    const sStep kSteps[] = {
        {0.125f, 0.75f, 0.25f, 2},
        {0.125f, 0.5f, 0.5f, 2},
        {0.125f, 0.25f, 0.75f, 2},
        // The fade ends: the old channel stops and leaves.
        {0.125f, 0.0f, 1.0f, 1},
        {0.125f, 0.0f, 1.0f, 1},
    };
    for (size_t i = 0; i < std::size(kSteps); ++i) {
        SCOPED_TRACE(i);
        skin->Update(kSteps[i].seconds);
        EXPECT_NEAR(WeightOf(*skin, "lift"), kSteps[i].lift, 1e-5f);
        EXPECT_NEAR(WeightOf(*skin, "bend"), kSteps[i].bend, 1e-5f);
        EXPECT_EQ(skin->GetActiveCount(), kSteps[i].active);
    }
    EXPECT_EQ(skin->GetChannel("lift")->GetState(), SKIN_STOPPED);
    EXPECT_EQ(skin->GetChannel("bend")->GetState(), SKIN_PLAYING);

    // A clip that is active already is left alone, even fading out.
    skin->Stop(0);
    EXPECT_FALSE(skin->Play(0, PlayParams("bend")));
    EXPECT_EQ(skin->GetChannel("bend")->GetState(), SKIN_FADE_OUT);
    EXPECT_TRUE(skin->IsPlaying(0));
    skin->Update(0.5f);
    EXPECT_FALSE(skin->IsPlaying(0));
    EXPECT_FALSE(skin->m_playing);
    EXPECT_EQ(skin->GetActiveCount(), 0u);
    EXPECT_FALSE(skin->Play(0, PlayParams("nothing")));
}

TEST_F(SkinControllerTest, ClipsOfOtherKeysBlendByWeight) {
    cModelInstance strip("anim.strip");
    cSkinController* skin = SkinOf(strip);
    ASSERT_NE(skin, nullptr);
    ASSERT_TRUE(skin->Play(0, PlayParams("lift")));
    ASSERT_TRUE(skin->Play(1, PlayParams("bend")));
    skin->Update(0.5f);
    EXPECT_EQ(skin->GetActiveCount(), 2u);
    EXPECT_TRUE(skin->IsPlaying(0));
    EXPECT_TRUE(skin->IsPlaying(1));
    EXPECT_FALSE(skin->IsPlaying(2));
    EXPECT_EQ(skin->GetLength(2), 0.0f);
    // Each moves what it moves at half its weight: the root rises by 5 (half
    // of 10, the rest the bind place).
    const std::vector<float> p = PosedPositions(strip);
    ASSERT_EQ(p.size(), 18u);
    EXPECT_NEAR(p[1], 5.0f, 1e-4f);
}

TEST_F(SkinControllerTest, FadesAndClipsOfNoTimeStayFinite) {
    struct sCase {
        const char* what;
        float length;  // set for the clip; < 0: none
        float fadeIn, fadeOut;
        float step;  // of each update
        bool stop;   // stopped before the second update
    };
    const sCase kCases[] = {
        {"no fade, no time step", -1.0f, 0.0f, 0.0f, 0.0f, false},
        {"no fade out, stopped, no time step", -1.0f, 0.0f, 0.0f, 0.0f, true},
        {"a clip of no length", 0.0f, 0.0f, 0.0f, 0.3f, false},
        {"a clip of no length, fading", 0.0f, 0.2f, 0.2f, 0.1f, false},
    };
    for (const sCase& c : kCases) {
        SCOPED_TRACE(c.what);
        cModelInstance strip("anim.strip");
        cSkinController* skin = SkinOf(strip);
        ASSERT_NE(skin, nullptr);
        if (c.length >= 0.0f)
            skin->SetClipLength("lift", c.length);
        ASSERT_TRUE(skin->Play(0, PlayParams("lift", c.fadeIn, c.fadeOut)));
        skin->Update(c.step);
        const float weight = WeightOf(*skin, "lift");
        EXPECT_TRUE(std::isfinite(weight));
        if (c.fadeIn == 0.0f) {
            EXPECT_EQ(weight, 1.0f);  // a fade-in of no time is over at once
        }
        if (c.stop)
            skin->Stop(0);
        skin->Update(c.step);
        if (c.stop) {
            EXPECT_EQ(skin->GetActiveCount(), 0u);
        }
        for (float value : PosedPositions(strip))
            EXPECT_TRUE(std::isfinite(value));
    }
}

TEST_F(SkinControllerTest, CopiesAnimateOnTheirOwn) {
    cModelInstance first("anim.strip");
    ASSERT_NE(SkinOf(first), nullptr);
    ASSERT_TRUE(SkinOf(first)->Play(0, PlayParams("lift")));
    SkinOf(first)->Update(0.25f);

    cModelInstance second(first);
    cSkinController* copy = SkinOf(second);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, SkinOf(first));
    EXPECT_EQ(copy->GetActiveCount(), 0u);
    ASSERT_NE(second.GetVertexBuffer(), first.GetVertexBuffer());

    ASSERT_TRUE(copy->Play(0, PlayParams("lift")));
    copy->Update(0.5f);
    SkinOf(first)->Update(0.5f);  // 0.75 s in
    EXPECT_NEAR(PosedPositions(first)[1], 5.0f, 1e-4f);
    EXPECT_NEAR(PosedPositions(second)[1], 10.0f, 1e-4f);
}
