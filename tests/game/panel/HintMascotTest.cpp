// The hint mascot: its saved state text (read, clamped, written back) and
// its reload course over the panel's clips, with a pause while a menu is up.

#include "game/panel/HintMascot.h"

#include "game/logic/GameScreenLinks.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"

#include "tests/engine/scene/FormTestSupport.h"
#include "tests/game/logic/LocationSoundRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Drives a mascot through its reload course on a panel whose clips have known lengths, so that the
// time spent in a state can be checked against them. Time enters only through the panel's Update:
// the clips advance, the mascot follows, and the tests read its state, its saved text, the current
// clip and the recorded sounds. A change of state is noticed only between frames, so the bounds on
// durations leave some slack. The parsing of the progress text is checked on its own, without a
// panel.
constexpr float kLockSeconds = 0.5f;
constexpr float kUnlockSeconds = 0.5f;
constexpr float kReadyLoopSeconds = 1.0f;

class HintMascotTest : public ::testing::Test {
protected:
    // The clips are given to the panel before the mascot is built on it. The mascot becomes the
    // panel's child, so the fixture keeps a plain pointer and never deletes it.
    HintMascotTest() {
        panel = std::make_unique<cGameObject>("game_panel", nullptr);
        clips = GiveClips(panel.get(), {{GamePanelMascot::kLockClip, kLockSeconds},
                                        {GamePanelMascot::kReloadClip, 1.0f},
                                        {GamePanelMascot::kUnlockClip, kUnlockSeconds},
                                        {GamePanelMascot::kReadyLoopClip, kReadyLoopSeconds}});
        mascot = new GamePanelMascot(panel.get(), panel.get());
    }

    // A power of two, so adding up frames is exact: 0.5 s is four frames with no rounding drift.
    static constexpr float kFrame = 0.125f;

    // The panel's frames: its clips advance, then the mascot (its child) runs.
    void Frames(float seconds) {
        // A span that is no multiple of the frame is rounded up: 0.25 s runs two frames, 0.3 s
        // runs three.
        for (float t = 0.0f; t < seconds; t += kFrame)
            panel->Update(kFrame);
    }
    // Frames until the test holds (at most a minute); the seconds it took.
    template <class Test>
    float RunUntil(Test test) {
        // The test is asked before the first frame, so a condition that already holds gives 0. One
        // that is never met gives 60, which the upper bounds checked by the callers reject.
        float elapsed = 0.0f;
        while (!test() && elapsed < 60.0f) {
            panel->Update(kFrame);
            elapsed += kFrame;
        }
        return elapsed;
    }
    float RunUntilState(int state) {
        return RunUntil([&] { return mascot->GetState() == state; });
    }
    std::string Saved() const {
        std::string text;
        mascot->SaveState(text);
        return text;
    }
    int SoundsNamed(const std::string& name) const {
        // The space after the name keeps a longer sound name with the same beginning from being
        // counted.
        return static_cast<int>(
            std::count_if(sounds.calls.begin(), sounds.calls.end(),
                          [&](const std::string& call) { return call.find("play " + name + " ") == 0; }));
    }

    // The scope and the recorder stand before the panel because members are destroyed in reverse
    // order: both outlive the panel and its mascot.
    sTimedPlayerScope scope;
    cLocationSoundRecorder sounds;
    std::unique_ptr<cGameObject> panel;
    cTimedClipPlayer* clips = nullptr;
    GamePanelMascot* mascot = nullptr;
};

TEST(HintMascotText, ProgressIsReadAndClamped) {
    struct Case {
        const char* text;
        bool parsed;
        float progress;
    };
    // At least one character must follow the "f", but it need not be a number: "fjunk" is accepted
    // as 0 while a bare "f" is refused. The letter's case matters.
    const Case kCases[] = {
        {"f0.400000", true, 0.4f}, {"f1.000000", true, 1.0f}, {"f0", true, 0.0f},   {"f2.5", true, 1.0f},
        {"f-0.3", true, 0.0f},     {"fjunk", true, 0.0f},     {"f1e9", true, 1.0f}, {"f", false, 0.0f},
        {"e", false, 0.0f},        {"i", false, 0.0f},        {"", false, 0.0f},    {"F0.5", false, 0.0f},
    };
    for (const Case& c : kCases) {
        // Starts outside 0 to 1, so a parser that reports success without writing the value is
        // caught.
        float progress = -1.0f;
        EXPECT_EQ(ParseMascotProgress(c.text, progress), c.parsed) << c.text;
        if (c.parsed) {
            EXPECT_FLOAT_EQ(progress, c.progress) << c.text;
        }
    }
}

TEST_F(HintMascotTest, LoadedTextGivesStateAndSavesBack) {
    struct Case {
        const char* loaded;
        int state;
        const char* saved;
    };
    // The saved text is normalised: the empty text, "i" and "r" all come back as "r", and a bare
    // "f" or an unknown letter as "e". Progress is clamped and written with six decimals, so "f3"
    // returns as "f1.000000".
    const Case kCases[] = {
        {"", GamePanelMascot::msUnlocking, "r"},
        {"i", GamePanelMascot::msUnlocking, "r"},
        {"r", GamePanelMascot::msUnlocking, "r"},
        {"e", GamePanelMascot::msLocked, "e"},
        {"f", GamePanelMascot::msLocked, "e"},
        {"?", GamePanelMascot::msLocked, "e"},
        {"f0.400000", GamePanelMascot::msReloading, "f0.400000"},
        {"f0.25", GamePanelMascot::msReloading, "f0.250000"},
        {"f3", GamePanelMascot::msReloading, "f1.000000"},
        {"f-2", GamePanelMascot::msReloading, "f0.000000"},
    };
    mascot->SetReloadTime(10.0f);
    // One mascot takes all the texts in turn, so each load must fully replace the state left by
    // the one before. No frame runs between load and save, so the progress cannot move.
    for (const Case& c : kCases) {
        mascot->LoadState(c.loaded);
        EXPECT_EQ(mascot->GetState(), c.state) << c.loaded;
        EXPECT_EQ(Saved(), c.saved) << c.loaded;
    }
}

TEST_F(HintMascotTest, ReloadResumesWhereTheSaveLeftIt) {
    mascot->SetReloadTime(10.0f);
    mascot->LoadState("f0.400000");
    // 40 % of a 10 s reload is done: 6 s remain.
    const float reload = RunUntilState(GamePanelMascot::msUnlocking);
    EXPECT_GE(reload, 5.8f);
    EXPECT_LE(reload, 6.3f);
}

TEST_F(HintMascotTest, LockReloadUnlockAndIdle) {
    mascot->Unlock();
    panel->Update(kFrame);
    EXPECT_EQ(mascot->GetState(), GamePanelMascot::msReady);
    EXPECT_TRUE(mascot->IsReady());
    // Ready starts the idle clip at once.
    panel->Update(kFrame);
    EXPECT_EQ(mascot->GetCurrentIdleClip(), GamePanelMascot::kReadyLoopClip);

    mascot->Lock();
    // Set after Lock but before the reload starts, which is early enough to take effect.
    mascot->SetReloadTime(2.0f);
    EXPECT_EQ(mascot->GetState(), GamePanelMascot::msLocking);
    EXPECT_TRUE(mascot->GetCurrentIdleClip().empty());
    EXPECT_FALSE(mascot->IsReady());
    const float lock = RunUntilState(GamePanelMascot::msLocked);
    EXPECT_GE(lock, kLockSeconds - kFrame);
    EXPECT_LE(lock, kLockSeconds + kFrame);
    // The locked state lasts until the next frame, which starts the reload clip.
    panel->Update(kFrame);
    EXPECT_EQ(mascot->GetState(), GamePanelMascot::msReloading);
    EXPECT_EQ(clips->current, GamePanelMascot::kReloadClip);
    // The clip was given 1 s in the constructor; the reload time has replaced that length.
    EXPECT_FLOAT_EQ(clips->GetLengthOf(GamePanelMascot::kReloadClip), 2.0f);
    EXPECT_FALSE(mascot->IsReady());

    const float reload = RunUntilState(GamePanelMascot::msUnlocking);
    EXPECT_GE(reload, 2.0f - kFrame);
    EXPECT_LE(reload, 2.0f + kFrame);
    // The sound comes with the end of the reload, not of the unlock clip. The count is checked
    // again at the end, so neither unlocking nor idling may repeat it.
    EXPECT_EQ(SoundsNamed(GamePanelMascot::kReadySound), 1);
    EXPECT_TRUE(mascot->IsReady());
    const float unlock = RunUntilState(GamePanelMascot::msReady);
    EXPECT_LE(unlock, kUnlockSeconds + kFrame);

    // After each run of the idle clip the figure rests 10 to 30 s.
    ASSERT_LE(RunUntil([&] { return !mascot->GetCurrentIdleClip().empty(); }), kFrame);
    // Waits out the idle clip that is running, so the time measured next is the rest alone.
    RunUntil([&] { return mascot->GetCurrentIdleClip().empty(); });
    const float rest = RunUntil([&] { return !mascot->GetCurrentIdleClip().empty(); });
    EXPECT_GE(rest, 10.0f - kFrame);
    EXPECT_LE(rest, 30.0f + 2 * kFrame);
    EXPECT_EQ(SoundsNamed(GamePanelMascot::kReadySound), 1);
}

TEST_F(HintMascotTest, ReloadHoldsWhileAMenuIsOpen) {
    bool menuOpen = false;
    // The query refers to a local variable, so it must not be asked after this body ends.
    mascot->SetPauseQuery([&] { return menuOpen; });
    mascot->SetReloadTime(1.0f);
    mascot->Reset();
    Frames(0.25f);
    ASSERT_EQ(mascot->GetState(), GamePanelMascot::msReloading);
    menuOpen = true;
    // Five times the whole reload: without the hold it would long be over.
    Frames(5.0f);
    EXPECT_EQ(mascot->GetState(), GamePanelMascot::msReloading);
    EXPECT_FALSE(mascot->IsReady());
    menuOpen = false;
    // The reload goes on from where it stopped, so what is left cannot exceed the full 1 s.
    EXPECT_LE(RunUntilState(GamePanelMascot::msUnlocking), 1.0f);
}

TEST_F(HintMascotTest, ByDefaultReloadHoldsWhileThePublishedScreensPanelHasAMenuOpen) {
    // One object plays both the screen flow and the panel link, yet each role is installed
    // separately, so the test can offer one without the other.
    struct cScreen : cScreenFlowRole, cGamePanelLink {
        bool IsMenuOpen() override { return menuOpen; }
        bool menuOpen = true;
    } screen;
    mascot->SetReloadTime(1.0f);
    mascot->Reset();
    Frames(0.25f);
    ASSERT_EQ(mascot->GetState(), GamePanelMascot::msReloading);
    {
        cInstalledRole<cGamePanelLink> panelLink(&screen);
        // The menu already reports open here, but with only the panel link installed the 1 s
        // reload runs out within these 2 s.
        Frames(2.0f);
        EXPECT_NE(mascot->GetState(), GamePanelMascot::msReloading) << "no game screen: nothing pauses";
        mascot->Reset();
        Frames(0.25f);
        // Installed while a fresh reload is under way: the hold must take effect in mid-course.
        // Both role objects end with this block, before the screen they point to.
        cInstalledRole<cScreenFlowRole> flow(&screen);
        Frames(5.0f);
        EXPECT_EQ(mascot->GetState(), GamePanelMascot::msReloading) << "the menu is open";
        screen.menuOpen = false;
        EXPECT_LE(RunUntilState(GamePanelMascot::msUnlocking), 1.0f);
    }
}

TEST_F(HintMascotTest, HiddenPanelCountsAsReady) {
    mascot->Lock();
    EXPECT_FALSE(mascot->IsReady());
    // The mascot is still locking and no frame follows, so the answer changes through the panel's
    // visibility alone.
    panel->GetProperties().SetVisible(false);
    EXPECT_TRUE(mascot->IsReady());
}

TEST_F(HintMascotTest, SavedWhileLockingIsLocked) {
    mascot->Unlock();
    // No frame runs, so the lock clip is not finished. It is saved like a finished lock, and "e"
    // loads straight into the locked state.
    mascot->Lock();
    EXPECT_EQ(Saved(), "e");
}

}  // namespace
