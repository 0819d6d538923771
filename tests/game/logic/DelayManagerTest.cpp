// Timed fades and timers of the delay manager, alone and in a location
// whose record keeps what the finished fades leave behind.

#include "game/logic/DelayManager.h"

#include "engine/scene/GameObject.h"
#include "tests/game/logic/VaultLocation.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Reads the object's own alpha, without its parents' share. A child of a half-faded parent still
// gives 1 here, so tests of what is seen on screen must update the world and read GetWorldColor
// instead.
float AlphaOf(cGameObject* object) {
    return object->GetTransform().GetLocalColor().a;
}

// root (visible)
//   box (hidden)
//     lid (hidden)
//   lamp (visible)
struct sFadeScene {
    // Only the root is held by this struct; the other objects are raw pointers made under a
    // parent. The order of the fields matters, because each initializer uses an object declared
    // above it.
    std::unique_ptr<cGameObject> root = std::make_unique<cGameObject>("root", nullptr);
    cGameObject* box = new cGameObject("box", root.get());
    cGameObject* lid = new cGameObject("lid", box);
    cGameObject* lamp = new cGameObject("lamp", root.get());

    // Each of the two has its own flag cleared, so showing only the box would leave the lid
    // hidden, and showing only the lid would leave it under a hidden box.
    sFadeScene() {
        box->GetProperties().SetVisible(false);
        lid->GetProperties().SetVisible(false);
    }
};

// In the calls to Fade the first flag picks the direction (true fades in), the second allows only
// the redirection of a fade that already runs, and the last value is the duration in seconds.
TEST(DelayManager, NegativeDurationLastsHalfASecond) {
    sFadeScene scene;
    cDelayManager delays(nullptr);
    delays.Fade(scene.lamp, true, false, -1.0f);
    // The fade-in puts the alpha at 0 as it is requested, before any Update, even for an object
    // that was fully visible.
    EXPECT_FLOAT_EQ(AlphaOf(scene.lamp), 0.0f);

    delays.Update(0.3f);
    EXPECT_TRUE(delays.IsFading(scene.lamp));
    // 0.3 s of the 0.5 s that replace the negative duration give 0.3 / 0.5 = 0.6. The next 0.3 s
    // overshoot the end, and the alpha must stop at 1.
    EXPECT_NEAR(AlphaOf(scene.lamp), 0.6f, 1e-5f);

    delays.Update(0.3f);
    EXPECT_FALSE(delays.IsFading(scene.lamp));
    EXPECT_TRUE(scene.lamp->IsVisible());
    EXPECT_FLOAT_EQ(AlphaOf(scene.lamp), 1.0f);
}

TEST(DelayManager, ReversalCarriesOnFromTheCurrentAlpha) {
    struct Case {
        float fadeInDuration;
        float elapsed;      // of the fade-in before the reversal
        float outDuration;  // of the fade-out
        float alphaAfterHalfTheRest;
    };
    // Half faded in over 1 s, then out over 2 s: 0.5 left at 0.5 per second.
    // A quarter faded in, then out over 1 s: 0.25 left at 1 per second.
    const Case kCases[] = {{1.0f, 0.5f, 2.0f, 0.25f}, {1.0f, 0.25f, 1.0f, 0.125f}};
    for (const Case& c : kCases) {
        sFadeScene scene;
        cDelayManager delays(nullptr);
        delays.Fade(scene.lamp, true, false, c.fadeInDuration);
        delays.Update(c.elapsed);
        // Keeps the alpha at the moment of reversal, so the next check can tell a smooth reversal
        // from a jump to full alpha.
        const float alpha = AlphaOf(scene.lamp);

        delays.Fade(scene.lamp, false, false, c.outDuration);
        EXPECT_NEAR(AlphaOf(scene.lamp), alpha, 1e-5f) << c.elapsed;
        EXPECT_TRUE(delays.IsFadingOut(scene.lamp));

        // The fade-out runs at its full-length rate but starts lower, so only a share of its
        // duration is left: 2 s * 0.5 = 1 s in the first case, 1 s * 0.25 = 0.25 s in the second.
        const float rest = c.outDuration * alpha;
        delays.Update(rest / 2.0f);
        EXPECT_NEAR(AlphaOf(scene.lamp), c.alphaAfterHalfTheRest, 1e-5f) << c.elapsed;
        // The extra 0.0001 s carries the time past the end, so rounding in the two halves can't
        // leave the fade running.
        delays.Update(rest / 2.0f + 1e-4f);
        EXPECT_FALSE(delays.IsFading(scene.lamp)) << c.elapsed;
        EXPECT_FALSE(scene.lamp->IsVisible()) << c.elapsed;
        EXPECT_FLOAT_EQ(AlphaOf(scene.lamp), 0.0f) << c.elapsed;
    }
}

TEST(DelayManager, SameDirectionTwiceKeepsTheRunningFade) {
    sFadeScene scene;
    cDelayManager delays(nullptr);
    delays.Fade(scene.lamp, true, false, 1.0f);
    delays.Update(0.5f);
    // The 4 s are ignored along with the request. Had they replaced the 1 s, the second half
    // second would not finish the fade.
    delays.Fade(scene.lamp, true, false, 4.0f);
    EXPECT_EQ(delays.GetFadeCount(), 1u);
    EXPECT_NEAR(AlphaOf(scene.lamp), 0.5f, 1e-5f);
    // The elapsed time now equals the duration exactly, and that already ends a fade. Timers
    // differ: they need to go below zero.
    delays.Update(0.5f);
    EXPECT_FALSE(delays.IsFading(scene.lamp));
    EXPECT_FLOAT_EQ(AlphaOf(scene.lamp), 1.0f);
}

TEST(DelayManager, OnlyRedirectStartsNothing) {
    sFadeScene scene;
    cDelayManager delays(nullptr);
    // With no fade to redirect, the request must leave the visibility and the alpha of the lamp
    // alone.
    delays.Fade(scene.lamp, false, true, 1.0f);
    EXPECT_EQ(delays.GetFadeCount(), 0u);
    EXPECT_TRUE(scene.lamp->IsVisible());
    EXPECT_FLOAT_EQ(AlphaOf(scene.lamp), 1.0f);

    // A running fade the other way is reversed, though.
    delays.Fade(scene.lamp, true, false, 1.0f);
    delays.Update(0.5f);
    delays.Fade(scene.lamp, false, true, 1.0f);
    EXPECT_TRUE(delays.IsFadingOut(scene.lamp));
}

// Showing the lid needs the box shown too. Fading both would multiply their alphas and make the
// lid lag behind, so only the outermost hidden object gets the running alpha.
TEST(DelayManager, FadeInUnderHiddenAncestorsFadesTheOutermostHiddenOne) {
    sFadeScene scene;
    cDelayManager delays(nullptr);
    delays.Fade(scene.lid, true, false, 1.0f);
    EXPECT_TRUE(scene.lid->IsVisible());
    EXPECT_TRUE(scene.box->IsVisible());
    // The box appears as a whole: the lid at full alpha, the box from 0.
    EXPECT_FLOAT_EQ(AlphaOf(scene.box), 0.0f);
    EXPECT_FLOAT_EQ(AlphaOf(scene.lid), 1.0f);

    delays.Update(0.5f);
    // No object manager updates this tree, so the world colours are computed by hand. The lid's
    // world alpha is its own 1 times the box's 0.5.
    scene.root->UpdateWorld(true, true);
    EXPECT_NEAR(scene.lid->GetTransform().GetWorldColor().a, 0.5f, 1e-5f);
    delays.Update(0.5f);
    EXPECT_FLOAT_EQ(AlphaOf(scene.box), 1.0f);
}

TEST(DelayManager, FadingOutIsWhatMakesAnObjectUnclickable) {
    sFadeScene scene;
    cDelayManager delays(nullptr);
    delays.Fade(scene.lamp, true, false, 1.0f);
    EXPECT_FALSE(delays.IsFadingOut(scene.lamp));
    delays.Fade(scene.lamp, false, false, 1.0f);
    EXPECT_TRUE(delays.IsFadingOut(scene.lamp));
    // The box is hidden but has no fade, which shows that the answer comes from running fades and
    // not from visibility.
    EXPECT_FALSE(delays.IsFadingOut(scene.box));
    delays.Update(2.0f);
    EXPECT_FALSE(delays.IsFadingOut(scene.lamp));
}

TEST(DelayManager, CompleteAndFinishAllEndFadesAtOnce) {
    sFadeScene scene;
    cDelayManager delays(nullptr);
    delays.Fade(scene.lamp, false, false, 1.0f);
    // The alpha that runs belongs to the hidden box, yet the fade is looked up by the lid it was
    // requested for, as the IsFading check below shows.
    delays.Fade(scene.lid, true, false, 1.0f);
    const int timer = delays.AddTimer(5.0f);

    delays.Complete(scene.lamp);
    EXPECT_FALSE(scene.lamp->IsVisible());
    EXPECT_FLOAT_EQ(AlphaOf(scene.lamp), 0.0f);
    EXPECT_TRUE(delays.IsFading(scene.lid));

    delays.FinishAll();
    EXPECT_EQ(delays.GetFadeCount(), 0u);
    EXPECT_TRUE(scene.box->IsVisible());
    EXPECT_FLOAT_EQ(AlphaOf(scene.box), 1.0f);
    // FinishAll ends fades only; the 5 s timer keeps its time.
    EXPECT_FALSE(delays.IsTimerDone(timer));
}

TEST(DelayManager, TimersAreNumberedFrom10000AndEndBelowZero) {
    cDelayManager delays(nullptr);
    const int first = delays.AddTimer(1.0f);
    const int second = delays.AddTimer(0.5f);
    EXPECT_EQ(first, 10000);
    EXPECT_EQ(second, 10001);
    // A number that was never handed out counts as done, so a wait on an unknown timer doesn't
    // hang.
    EXPECT_TRUE(delays.IsTimerDone(42));

    delays.Update(0.5f);
    EXPECT_FALSE(delays.IsTimerDone(second));  // exactly 0 left still counts
    // The second timer goes from 0 to -0.25 and is done, while the first still has 1 - 0.75 = 0.25
    // s. The last update takes that one to -0.25.
    delays.Update(0.25f);
    EXPECT_TRUE(delays.IsTimerDone(second));
    EXPECT_FALSE(delays.IsTimerDone(first));
    delays.Update(0.5f);
    EXPECT_TRUE(delays.IsTimerDone(first));
}

TEST(DelayManager, MissingObjectIsRefused) {
    cDelayManager delays(nullptr);
    delays.Fade(nullptr, true, false, 1.0f);
    EXPECT_EQ(delays.GetFadeCount(), 0u);
}

// The location's own manager records what its fades leave behind.
TEST_F(VaultLocationTest, FinishedFadesLogVisibilityThenAlpha) {
    cDelayManager& delays = location->GetDelayManager();
    // The count is taken first because the checks are about what the fade adds, not about what the
    // record already holds.
    const size_t logged = Record().m_commands.size();
    delays.Fade(lamp, false, false, 1.0f);
    delays.Update(0.5f);
    EXPECT_EQ(Record().m_commands.size(), logged);
    // 0.5 + 0.6 = 1.1 s passes the 1 s duration. Both commands are written at this point, none
    // while the fade runs.
    delays.Update(0.6f);
    EXPECT_EQ(LastCommands(2), "room.lamp 6:false, room.lamp 4:0.000000");

    delays.Fade(lamp, true, false, 1.0f);
    // FinishAll writes the end state to the record just as a fade that ran out does, unlike
    // Complete in the next test.
    delays.FinishAll();
    EXPECT_EQ(LastCommands(2), "room.lamp 6:true, room.lamp 4:1.000000");
    EXPECT_TRUE(lamp->IsVisible());
}

TEST_F(VaultLocationTest, CompletedFadesAreNotRecorded) {
    cDelayManager& delays = location->GetDelayManager();
    const size_t logged = Record().m_commands.size();
    delays.Fade(lamp, false, false, 1.0f);
    // The object still reaches its end state at once; only the record stays as it was.
    delays.Complete(lamp);
    EXPECT_FALSE(lamp->IsVisible());
    EXPECT_EQ(Record().m_commands.size(), logged);
}

TEST_F(VaultLocationTest, AFadeOutsideTheSceneIsLoggedUnderNoPath) {
    // Beside the scene root, so it has no path in the location.
    auto* stray = new cGameObject("stray", location);
    cDelayManager& delays = location->GetDelayManager();
    delays.Fade(stray, false, false, 0.1f);
    delays.Update(0.2f);
    // The empty path leaves the space before each command in place, which gives the leading blank
    // and the double blank after the comma.
    EXPECT_EQ(LastCommands(2), " 6:false,  4:0.000000");
    EXPECT_FALSE(stray->IsVisible());
}

}  // namespace
