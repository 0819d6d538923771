// The vertex-morph controller on the recording device: the pose between
// keys at known times (blended, looping, stepped, held at the end), clips
// that cannot play, clips of no length, and copies of an instance.

#include "engine/model/MorphController.h"
#include "tests/engine/model/AnimatedScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class MorphControllerTest : public cAnimatedSceneTest {};

// x of vertex 1, the corner that moves.
float MovingX(cModelInstance& wave) {
    const std::vector<float> positions = PosedPositions(wave);
    return positions.size() > 3 ? positions[3] : NAN;
}

}  // namespace

TEST_F(MorphControllerTest, ThePoseAtKnownTimes) {
    struct sCase {
        const char* clip;
        float seconds;  // after Play, in one update
        int previous, current;
        float weight, x;
        bool playing;
    };
    const sCase kCases[] = {
        {"swing", 0.0f, 0, 0, 0.0f, 0.0f, true},
        {"swing", 0.5f, 0, 1, 0.5f, 2.0f, true},
        {"swing", 1.0f, 0, 1, 1.0f, 4.0f, true},
        {"swing", 1.5f, 1, 2, 0.5f, 6.0f, true},
        // Past its length a looping clip starts over.
        {"swing", 2.5f, 0, 1, 0.5f, 2.0f, true},
        // Stepped: the weight snaps to the nearer key.
        {"tick", 0.4f, 0, 1, 0.0f, 0.0f, true},
        {"tick", 0.6f, 0, 1, 1.0f, 4.0f, true},
        {"tick", 1.4f, 1, 2, 0.0f, 4.0f, true},
        {"tick", 1.6f, 1, 2, 1.0f, 8.0f, true},
        // A clip that does not loop stops at its end and keeps that pose.
        {"tick", 3.0f, 1, 2, 1.0f, 8.0f, false},
    };
    for (const sCase& c : kCases) {
        SCOPED_TRACE(std::string(c.clip) + " at " + std::to_string(c.seconds));
        cModelInstance wave("anim.wave");
        auto* morph = dynamic_cast<cMorphController*>(wave.GetAnimationController());
        ASSERT_NE(morph, nullptr);
        ASSERT_TRUE(wave.HasOwnVertices());
        ASSERT_TRUE(morph->Play(0, PlayParams(c.clip)));
        morph->Update(c.seconds);
        EXPECT_EQ(morph->GetPreviousKey(), c.previous);
        EXPECT_EQ(morph->GetCurrentKey(), c.current);
        EXPECT_FLOAT_EQ(morph->GetWeight(), c.weight);
        EXPECT_FLOAT_EQ(MovingX(wave), c.x);
        EXPECT_EQ(morph->m_playing, c.playing);
        EXPECT_TRUE(wave.GetChangeMask() & kModelChangedPositions);
    }
}

TEST_F(MorphControllerTest, SeekAndReplay) {
    cModelInstance wave("anim.wave");
    cAnimationController* morph = wave.GetAnimationController();
    ASSERT_NE(morph, nullptr);
    ASSERT_TRUE(morph->Play(0, PlayParams("swing")));
    morph->Seek(1.5f);
    EXPECT_FLOAT_EQ(MovingX(wave), 6.0f);
    // A seek past the end of a looping clip wraps.
    morph->Seek(3.0f);
    EXPECT_FLOAT_EQ(morph->m_time, 1.0f);
    EXPECT_FLOAT_EQ(MovingX(wave), 4.0f);

    // The looping clip that plays goes on; a clip that does not loop restarts.
    EXPECT_FALSE(morph->Play(0, PlayParams("swing")));
    EXPECT_FLOAT_EQ(morph->m_time, 1.0f);
    ASSERT_TRUE(morph->Play(0, PlayParams("tick")));
    morph->Update(1.0f);
    EXPECT_TRUE(morph->Play(0, PlayParams("tick")));
    EXPECT_FLOAT_EQ(morph->m_time, 0.0f);

    // A per-clip loop flag and length apply at the next Play.
    morph->SetClipLoop("tick", true);
    EXPECT_TRUE(morph->IsLooping());
    morph->SetClipLength("swing", 4.0f);
    ASSERT_TRUE(morph->Play(0, PlayParams("swing")));
    EXPECT_FLOAT_EQ(morph->m_playedLength, 4.0f);
    morph->Update(1.0f);
    EXPECT_FLOAT_EQ(MovingX(wave), 2.0f);

    morph->Stop(0);
    EXPECT_FALSE(morph->m_playing);
    morph->Update(1.0f);
    EXPECT_FLOAT_EQ(MovingX(wave), 2.0f);
    morph->Resume(0);
    EXPECT_TRUE(morph->m_playing);
}

TEST_F(MorphControllerTest, AClipAfterEveryKeyTimeNeverPlays) {
    cModelInstance wave("anim.wave");
    cAnimationController* morph = wave.GetAnimationController();
    ASSERT_NE(morph, nullptr);
    EXPECT_TRUE(morph->Play(0, PlayParams("late")));
    EXPECT_FALSE(morph->m_playing);
    morph->Resume(0);
    EXPECT_FALSE(morph->m_playing);
    EXPECT_FALSE(morph->Play(0, PlayParams("nothing")));
}

TEST_F(MorphControllerTest, AClipOfNoLengthHoldsItsStart) {
    struct sCase {
        const char* what;
        const char* clip;
        float length;  // set for the clip; < 0: none set
    };
    const sCase kCases[] = {
        {"stored without length", "still", -1.0f},
        {"set to no length", "swing", 0.0f},
    };
    for (const sCase& c : kCases) {
        SCOPED_TRACE(c.what);
        cModelInstance wave("anim.wave");
        cAnimationController* morph = wave.GetAnimationController();
        ASSERT_NE(morph, nullptr);
        if (c.length >= 0.0f)
            morph->SetClipLength(c.clip, c.length);
        ASSERT_TRUE(morph->Play(0, PlayParams(c.clip)));
        morph->Update(0.75f);
        morph->Seek(2.0f);
        morph->Update(0.5f);
        EXPECT_TRUE(std::isfinite(morph->m_time));
        EXPECT_EQ(morph->m_time, 0.0f);
        const float x = MovingX(wave);
        EXPECT_TRUE(std::isfinite(x));
        EXPECT_FLOAT_EQ(x, std::string(c.clip) == "still" ? 4.0f : 0.0f);
    }
}

TEST_F(MorphControllerTest, CopiesAnimateOnTheirOwn) {
    cModelInstance first("anim.wave");
    ASSERT_NE(first.GetAnimationController(), nullptr);
    ASSERT_TRUE(first.GetAnimationController()->Play(0, PlayParams("swing")));
    first.GetAnimationController()->Update(0.5f);

    cModelInstance second(first);
    cAnimationController* copy = second.GetAnimationController();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, first.GetAnimationController());
    EXPECT_FALSE(copy->m_playing);
    EXPECT_TRUE(copy->m_clipName.empty());
    ASSERT_TRUE(second.HasOwnVertices());
    ASSERT_NE(second.GetVertexBuffer(), first.GetVertexBuffer());

    ASSERT_TRUE(copy->Play(0, PlayParams("swing")));
    copy->Update(1.5f);
    first.GetAnimationController()->Update(0.5f);
    EXPECT_FLOAT_EQ(MovingX(first), 4.0f);
    EXPECT_FLOAT_EQ(MovingX(second), 6.0f);
    // The scene's own vertices never move.
    EXPECT_FLOAT_EQ(PosedPositions(*std::make_unique<cModelInstance>("anim.wave"))[3], 0.0f);
}
