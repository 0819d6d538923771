/*
 * Puts objects with two animators, a timed player and a visual, through the calls that work on a
 * whole object. SetAnimation picks the clip first; the later calls name that clip to pause, move,
 * resume, retime or finish it. The two animators keep their own lengths for one clip, so positions
 * are passed and compared as fractions from 0 to 1.
 */
#include "engine/scene/ObjectAnimation.h"

#include "FakeAnimators.h"

#include <gtest/gtest.h>

TEST(ObjectAnimation, ProgressIsTheFurtherOfTheTwoAnimators) {
    sTimedPlayerScope players;
    AnimatedObject object("o", nullptr);
    object.Player().lengths["swing"] = 10.0f;
    object.visual.cycles["swing"] = 2.0f;
    SetAnimation(&object, "swing");
    object.Player().time = 7.0f;  // 0.7
    object.visual.time = 0.4f;    // 0.2
    EXPECT_FLOAT_EQ(GetObjectAnimationProgress(&object, "swing"), 0.7f);
    object.visual.time = 1.8f;  // 0.9
    EXPECT_FLOAT_EQ(GetObjectAnimationProgress(&object, "swing"), 0.9f);
    EXPECT_EQ(GetObjectAnimationProgress(nullptr, "swing"), 0.0f);
}

TEST(ObjectAnimation, OperationsReachBothAnimatorsOfTheSubtree) {
    sTimedPlayerScope players;
    AnimatedObject root("root", nullptr);
    auto* child = new AnimatedObject("child", &root);
    for (AnimatedObject* o : {&root, child}) {
        o->Player().lengths["swing"] = 4.0f;
        o->visual.cycles["swing"] = 2.0f;
    }
    SetAnimation(&root, "swing");

    PauseObjectAnimation(&root, "swing");
    EXPECT_FALSE(child->Player().playing);
    EXPECT_FALSE(child->visual.playing);

    // The fraction is applied to each animator's own length: 0.5 of 4 puts the player at 2, and
    // 0.5 of 2 puts the visual at 1.
    SetObjectAnimationProgress(&root, "swing", 0.5f);
    EXPECT_FLOAT_EQ(child->Player().time, 2.0f);
    EXPECT_FLOAT_EQ(child->visual.time, 1.0f);
    EXPECT_FALSE(child->Player().playing);  // moved, not started

    ResumeObjectAnimation(&root, "swing");
    EXPECT_TRUE(child->Player().playing);
    EXPECT_TRUE(child->visual.playing);
    EXPECT_FLOAT_EQ(child->Player().time, 2.0f);  // from where it was

    // The player takes the 3 as its new length, while the visual keeps its cycle and stores the 3
    // as a speed.
    SetObjectAnimationDuration(&root, "swing", 3.0f);
    EXPECT_FLOAT_EQ(child->Player().lengths["swing"], 3.0f);
    EXPECT_FLOAT_EQ(child->visual.speeds["swing"], 3.0f);

    FinishObjectAnimation(&root, "swing");
    EXPECT_FLOAT_EQ(child->Player().time, 3.0f);
    EXPECT_FLOAT_EQ(child->visual.time, 6.0f);  // cycle 2 at speed 3
    EXPECT_FLOAT_EQ(GetObjectAnimationProgress(&root, "swing"), 1.0f);

    // Null objects are ignored.
    ResumeObjectAnimation(nullptr, "swing");
    PauseObjectAnimation(nullptr, "swing");
    SetObjectAnimationDuration(nullptr, "swing", 1.0f);
    SetObjectAnimationProgress(nullptr, "swing", 1.0f);
    FinishObjectAnimation(nullptr, "swing");
}
