/*
 * Checks small value helpers and the functions that drive an object's animation by clip name. An
 * object can have two animators, a keyframe player and a visual, and the animation functions treat
 * them together over a whole subtree. The two measure a clip differently, by a length and by a
 * cycle with a speed, so the tests set both up by hand and compare each in its own terms.
 */
#include "game/state/ObjectAnimation.h"
#include "game/state/ValueHelpers.h"

#include "FakeAnimators.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>

// Seeding twice with the same number makes the first draw known in advance. For -10..10 a draw of
// 0 gives -10 and one of 32767 gives 10; an empty or reversed range such as 3..1 gives its low
// end.
TEST(ValueHelpers, RandomFloatDrawsOnlyForAnOpenRange) {
    struct Case {
        float low, high;
        bool draws;
    };
    const Case kCases[] = {{2, 2, false}, {3, 1, false}, {-10, 10, true}, {0, 1, true}};
    for (const auto& c : kCases) {
        SeedRandom(1234);
        int firstDraw = Random();
        SeedRandom(1234);
        float value = RandomFloat(c.low, c.high);
        if (c.draws) {
            EXPECT_FLOAT_EQ(value, c.low + firstDraw / 32767.0f * (c.high - c.low))
                << c.low << ".." << c.high;
        } else {
            EXPECT_EQ(value, c.low);
            // The next number is still the first of the sequence, so the call did not advance the
            // generator and later random results are not shifted.
            EXPECT_EQ(Random(), firstDraw) << "a number was drawn for " << c.low << ".." << c.high;
        }
    }
}

// Leading spaces are skipped and reading stops at the first character that does not fit, so "
// -2x" gives -2. Text without a number gives 0, the same as a real zero.
TEST(ValueHelpers, StringToFloatReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        float value;
    };
    const Case kCases[] = {{"1.5", 1.5f}, {"  -2x", -2.0f}, {"1e2", 100.0f},
                           {"abc", 0.0f}, {"", 0.0f},       {".25", 0.25f}};
    for (const auto& c : kCases)
        EXPECT_FLOAT_EQ(StringToFloat(c.text), c.value) << '"' << c.text << '"';
    EXPECT_STREQ(BoolToString(true), "true");
    EXPECT_STREQ(BoolToString(false), "false");
}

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

// Each operation is called on the root and mostly checked on the child, which shows that it
// travels down the subtree.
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

    // Half of the player's length of 4 is 2, and half of the visual's cycle of 2 is 1.
    SetObjectAnimationProgress(&root, "swing", 0.5f);
    EXPECT_FLOAT_EQ(child->Player().time, 2.0f);
    EXPECT_FLOAT_EQ(child->visual.time, 1.0f);
    EXPECT_FALSE(child->Player().playing);  // moved, not started

    ResumeObjectAnimation(&root, "swing");
    EXPECT_TRUE(child->Player().playing);
    EXPECT_TRUE(child->visual.playing);
    EXPECT_FLOAT_EQ(child->Player().time, 2.0f);  // from where it was

    // The same 3 becomes the player's new length but the visual's speed, whose cycle stays 2. The
    // end of the clip is therefore at 3 for the player and at 2 * 3 = 6 for the visual.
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
