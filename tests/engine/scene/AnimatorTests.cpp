/*
 * Checks the guarded divisions that turn times into fractions, then drives the visual and keyframe
 * animators over small object trees. A test gives visuals or players a length per animation name,
 * calls an animator on the root, and reads the result back from the children's public fields. Bind
 * comes before the lengths are set, because each Bind gives the object a new player without them.
 */
#include "engine/scene/GameObject.h"
#include "engine/scene/KeyframePlayer.h"
#include "tests/engine/scene/FormTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A visual with one current animation whose length is its cycle times its
// speed, as an emitter's is (here only the animation side of its object).
using FakeVisual = cCycleVisual;

class VisualObject : public cGameObject {
public:
    // The member is already constructed when this body runs, so the address handed over refers to
    // a live visual inside the object itself.
    VisualObject(const char* name, cGameObject* parent) : cGameObject(name, parent) {
        SetVisual(nullptr, &visual);
    }
    FakeVisual visual;
};

}  // namespace

// The divisor decides the result: 2.5 / 2 gives 1.25, so fractions above 1 are not clamped, while
// a divisor that is not positive gives 0 for AnimationFraction but 1 for ClipFraction.
// KeyframeBlend is (a - b) / (c - b), so 2.5 between 2 and 3 gives 0.5.
TEST(AnimatorMath, GuardedDivisions) {
    // Every ordered comparison with NaN is false, so a guard that only rejected b <= 0 would let
    // it through.
    const float nan = std::nanf("");
    struct Case {
        float a, b, c;
        float fraction, clip, blend;
    };
    // AnimationFraction(a, b), ClipFraction(a, b), KeyframeBlend(a, b, c).
    const Case kCases[] = {
        {1, 0.5f, 1.5f, 2.0f, 2.0f, 0.5f}, {2.5f, 2, 3, 1.25f, 1.25f, 0.5f},
        {1, 0, 0, 0.0f, 1.0f, 0.0f},      // zero length; equal key times
        {1, -1, -2, 0.0f, 1.0f, 0.0f},    // negative length; keys out of order
        {1, nan, nan, 0.0f, 1.0f, 0.0f},  // nonsense from bad data
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(AnimationFraction(c.a, c.b), c.fraction) << c.a << "/" << c.b;
        EXPECT_EQ(ClipFraction(c.a, c.b), c.clip) << c.a << "/" << c.b;
        EXPECT_EQ(KeyframeBlend(c.a, c.b, c.c), c.blend) << c.a << " in " << c.b << ".." << c.c;
    }
}

TEST(VisualAnimator, PlayReachesHiddenChildrenButQueriesSkipThem) {
    VisualObject form("form", nullptr);
    auto* hidden = new VisualObject("hidden", &form);
    hidden->visual.cycles["appear"] = 4.0f;
    hidden->GetProperties().SetVisible(false);

    form.GetVisualAnimator().Play("appear");
    EXPECT_TRUE(hidden->visual.playing);
    EXPECT_FALSE(form.GetVisualAnimator().IsAnyPlaying());
    EXPECT_FALSE(form.GetVisualAnimator().IsPlaying("appear"));
    // Unlike the two playing queries, the length counts the hidden child, the only object with
    // this animation.
    EXPECT_FLOAT_EQ(form.GetVisualAnimator().GetMaxLength(), 4.0f);
}

TEST(VisualAnimator, NameBasedOperationsActOnlyWhereCurrent) {
    VisualObject form("form", nullptr);
    form.visual.cycles["working"] = 1.0f;
    form.GetVisualAnimator().Play("working");
    // "working" is current, so stopping another name must leave it running.
    form.GetVisualAnimator().Stop("appear");
    EXPECT_TRUE(form.visual.playing);
    form.GetVisualAnimator().Stop("working");
    EXPECT_FALSE(form.visual.playing);
}

TEST(VisualAnimator, ZeroLengthAndZeroSpeedNeverDivideByZero) {
    VisualObject root("root", nullptr);
    auto* child = new VisualObject("child", &root);
    child->visual.cycles["spin"] = 2.0f;
    cVisualAnimator& animator = root.GetVisualAnimator();

    // Current nowhere: length 0.
    EXPECT_EQ(animator.GetProgress("spin"), 0.0f);
    // With length 0 there is no fraction to compute, so the call must leave the visual's initial
    // -1 alone.
    animator.SetTime("spin", 1.0f);
    EXPECT_EQ(child->visual.progress, -1.0f);  // nothing was set

    animator.Play("spin");
    animator.SetTime("spin", 1.0f);
    // Time 1 of length 2 is progress 0.5.
    EXPECT_FLOAT_EQ(child->visual.progress, 0.5f);
    EXPECT_FLOAT_EQ(animator.GetProgress("spin"), 0.5f);

    // Speed 0 makes the length 0.
    animator.SetSpeed("spin", 0.0f);
    EXPECT_EQ(animator.GetLength("spin"), 0.0f);
    // Back to -1, so that an ignored call can be told from one that writes 0.
    child->visual.progress = -1.0f;
    animator.SetTime("spin", 1.0f);
    EXPECT_EQ(child->visual.progress, -1.0f);
    EXPECT_EQ(animator.GetProgress("spin"), 0.0f);

    // A speed that is not a number is refused.
    animator.SetSpeed("spin", std::nanf(""));
    EXPECT_EQ(child->visual.speeds["spin"], 0.0f);
}

TEST(KeyframeAnimator, BindMakesANewPlayerEachTime) {
    sTimedPlayerScope players;
    cGameObject object("o", nullptr);
    object.GetKeyframeAnimator().Bind("scene.door");
    cTimedClipPlayer* first = TimedPlayerOf(&object);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->binding, "scene.door");
    // Marks the first player. A new player could land at the same address, so comparing pointers
    // would prove nothing; the lost length does.
    first->lengths["open"] = 1.0f;
    object.GetKeyframeAnimator().Bind("scene.door");
    EXPECT_NE(TimedPlayerOf(&object), nullptr);
    EXPECT_EQ(TimedPlayerOf(&object)->GetLengthOf("open"), 0.0f);  // old clips are gone
}

TEST(KeyframeAnimator, BindWithoutAFactoryMakesAKeyframePlayer) {
    // No gscene "scene" is registered: the player has no animation.
    cGameObject object("o", nullptr);
    object.GetKeyframeAnimator().Bind("scene.door");
    auto* player = dynamic_cast<cKeyframePlayer*>(object.GetKeyframeAnimator().GetPlayer());
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->HasAnimation());
    EXPECT_EQ(object.GetKeyframeAnimator().GetProgress("open"), 0.0f);
}

// Binding alone must not make the object advance its player; only Play does.
TEST(KeyframeAnimator, ObjectUpdateRunsAPlayingPlayerOnly) {
    sTimedPlayerScope players;
    cGameObject object("o", nullptr);
    object.GetKeyframeAnimator().Bind("s.o");
    TimedPlayerOf(&object)->lengths["open"] = 1.0f;
    object.Update(0.1f);
    EXPECT_EQ(TimedPlayerOf(&object)->updates, 0);
    object.GetKeyframeAnimator().Play("open");
    object.Update(0.1f);
    EXPECT_EQ(TimedPlayerOf(&object)->updates, 1);
}

TEST(KeyframeAnimator, ZeroDurationNeverDividesByZero) {
    sTimedPlayerScope players;
    cGameObject root("root", nullptr);
    root.GetKeyframeAnimator().Bind("s.root");
    TimedPlayerOf(&root)->lengths["open"] = 2.0f;
    cKeyframeAnimator& animator = root.GetKeyframeAnimator();
    animator.Play("open");
    animator.SetTime("open", 1.0f);
    EXPECT_FLOAT_EQ(animator.GetProgress("open"), 0.5f);

    animator.SetDuration("open", 0.0f);
    EXPECT_EQ(animator.GetProgress("open"), 0.0f);
    // Half of a zero length is time 0, so the earlier time of 1 must not remain.
    animator.SetProgress("open", 0.5f);
    EXPECT_EQ(TimedPlayerOf(&root)->time, 0.0f);

    animator.SetDuration("open", -1.0f);  // refused
    EXPECT_EQ(animator.GetLength("open"), 0.0f);
}

TEST(KeyframeAnimator, ShowAnimationAtUsesTheLongestLength) {
    sTimedPlayerScope players;
    VisualObject root("root", nullptr);
    auto* child = new VisualObject("child", &root);
    root.GetKeyframeAnimator().Bind("s.root");
    child->GetKeyframeAnimator().Bind("s.child");
    TimedPlayerOf(&root)->lengths["pose"] = 2.0f;
    TimedPlayerOf(child)->lengths["pose"] = 4.0f;
    root.visual.cycles["pose"] = 10.0f;

    // Both players go to 0.5 x 4 = 2, the longest keyframe length, which puts the root at its own
    // end instead of at 1. The visual's length of 10 is kept apart: it goes to 5 and does not
    // stretch the players' time. All are left stopped, holding the pose.
    ShowAnimationAt(&root, "pose", 0.5f);
    EXPECT_FLOAT_EQ(TimedPlayerOf(&root)->time, 2.0f);
    EXPECT_FLOAT_EQ(TimedPlayerOf(child)->time, 2.0f);
    EXPECT_FLOAT_EQ(root.visual.time, 5.0f);
    EXPECT_FALSE(TimedPlayerOf(&root)->playing);
    EXPECT_FALSE(TimedPlayerOf(child)->playing);
    EXPECT_FALSE(root.visual.playing);
    ShowAnimationAt(nullptr, "pose", 0.5f);  // ignored
}
