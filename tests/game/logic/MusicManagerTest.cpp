// The game music manager's direction: which source is current, the stack of
// location-bound sources, holds for sound effects, pause and resume, and
// redeclarations, all against a recording output.

#include "game/logic/GameMusicManager.h"
#include "tests/game/logic/MusicTestOutput.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using cCalls = std::vector<std::string>;
using cStack = std::vector<std::string>;

// Each test gets a fresh manager that talks only to the recording output, so a test can compare
// the exact fades and starts, with their positions, in order.
class MusicManagerTest : public ::testing::Test {
protected:
    // Must stay declared before the manager, which is given its address: members are built in this
    // order and destroyed in reverse, so the output outlives its user.
    cRecordingMusicOutput m_output;
    GameMusicManager m_manager{GameMusicManager::kObjectName, nullptr, &m_output};
};

}  // namespace

// The current source's position is noted when another takes over. "main" is left at 20, so closing
// the location brings "hall" back at 20, not at the 5 that "cave" had reached.
TEST_F(MusicManagerTest, LocationSourceStacksOverThePersistentOneAndGivesItBack) {
    m_manager.AddSource("main", "loop", {{"track", "hall"}}, false);
    m_manager.AddSource("cave", "loop", {{"track", "drip"}}, true);

    m_manager.PlaySource("main");
    EXPECT_EQ(m_output.Take(), cCalls({"at hall 0 in 1.5 loop"}));

    // Sets what the output reports as the playing position, which the manager reads when it leaves
    // the current source.
    m_output.position = 20.0f;
    m_manager.PlaySource("cave");
    EXPECT_EQ(m_output.Take(), cCalls({"fadeout 1.5", "at drip 0 in 1.5 loop"}));
    EXPECT_EQ(m_manager.GetActiveStack(), cStack({"main", "cave"}));
    EXPECT_EQ(m_manager.GetCurrentSourceName(), "cave");

    m_output.position = 5.0f;
    m_manager.StopOneLocationSource();
    EXPECT_EQ(m_output.Take(), cCalls({"fadeout 1.5", "at hall 20 in 1.5 loop"}));
    EXPECT_EQ(m_manager.GetActiveStack(), cStack({"main"}));

    // A persistent source is not dropped by a closing location.
    m_manager.StopOneLocationSource();
    EXPECT_TRUE(m_output.Take().empty());
    EXPECT_EQ(m_manager.GetActiveStack(), cStack({"main"}));
}

// Playing a persistent source replaces the whole stack, while a location source replaces only
// another location source on top: "y" turns {a, x} into {a, y}, and "b" then leaves just {b}.
TEST_F(MusicManagerTest, StackHoldsAtMostOnePersistentAndOneLocationSource) {
    m_manager.AddSource("a", "loop", {}, false);
    m_manager.AddSource("b", "loop", {}, false);
    m_manager.AddSource("x", "loop", {}, true);
    m_manager.AddSource("y", "loop", {}, true);

    struct sCase {
        const char* play;
        cStack stack;
    };
    // The rows run in order on one manager, so each expected stack depends on the rows before it
    // and they can't be reordered freely.
    const sCase kCases[] = {
        {"a", {"a"}}, {"b", {"b"}}, {"a", {"a"}}, {"x", {"a", "x"}}, {"y", {"a", "y"}}, {"b", {"b"}},
    };
    for (const sCase& c : kCases) {
        m_manager.PlaySource(c.play);
        EXPECT_EQ(m_manager.GetActiveStack(), c.stack) << "after " << c.play;
    }
}

// An unknown name fades the music and drops a location source from the stack, but keeps the
// persistent one. "main" stays listed without being started again, so the fade is the only call.
TEST_F(MusicManagerTest, UndeclaredNameOnlyStopsTheMusic) {
    m_manager.AddSource("main", "loop", {}, false);
    m_manager.AddSource("cave", "loop", {}, true);
    m_manager.PlaySource("main");
    m_output.Take();

    m_manager.PlaySource("nowhere");
    EXPECT_EQ(m_output.Take(), cCalls({"fadeout 1.5"}));
    EXPECT_EQ(m_manager.GetActiveStack(), cStack({"main"}));

    m_manager.PlaySource("cave");
    m_output.Take();
    m_manager.PlaySource("nowhere");
    EXPECT_EQ(m_output.Take(), cCalls({"fadeout 1.5"}));
    EXPECT_EQ(m_manager.GetActiveStack(), cStack({"main"}));
}

// The declaration is kept although no source object could be made for its kind. The name can still
// become current, so PlaySource and Update have to cope with a current source that is null.
TEST_F(MusicManagerTest, UnknownKindKeepsASilentDescriptor) {
    m_manager.AddSource("odd", "fanfare", {{"track", "t"}}, false);
    EXPECT_TRUE(m_manager.HasDescriptor("odd"));
    EXPECT_EQ(m_manager.FindSource("odd"), nullptr);
    m_manager.PlaySource("odd");
    EXPECT_EQ(m_manager.GetCurrentSourceName(), "odd");
    m_manager.Update(0.1f);
    EXPECT_TRUE(m_output.Take().empty());
}

// A second Pause or Resume must add no call. These sources declare no track, and the calls then
// carry the source's own name.
TEST_F(MusicManagerTest, PauseAndResumeActOnce) {
    m_manager.AddSource("main", "loop", {}, false);
    m_manager.AddSource("other", "loop", {}, false);
    m_manager.PlaySource("main");
    m_output.Take();

    m_manager.Pause();
    m_manager.Pause();
    EXPECT_TRUE(m_manager.IsPaused());
    EXPECT_EQ(m_output.Take(), cCalls({"fadeout 1.5"}));

    // A source made current while paused waits for Resume.
    m_manager.PlaySource("other");
    EXPECT_TRUE(m_output.Take().empty());
    m_manager.Resume();
    m_manager.Resume();
    EXPECT_FALSE(m_manager.IsPaused());
    EXPECT_EQ(m_output.Take(), cCalls({"at other 0 in 1.5 loop"}));
}

// A hold is separate from the pause flag: the music needs both to be clear before it plays. The
// sound's length and playing state are set first, since a sound unknown to the output holds
// nothing.
TEST_F(MusicManagerTest, MusicWaitsForTheHoldingSound) {
    m_output.soundLengths["door"] = 4.0f;
    m_output.playingSounds.insert("door");
    m_manager.AddSource("main", "loop", {}, false);
    m_manager.AddSource("other", "loop", {}, false);
    m_manager.PlaySource("main");
    m_output.Take();

    m_manager.PauseForSound("door");
    EXPECT_EQ(m_output.Take(), cCalls({"fadeout 1.5"}));
    EXPECT_EQ(m_manager.GetPausingSoundCount(), 1u);

    // Neither Resume nor a new current source starts the music meanwhile.
    m_manager.Pause();
    m_manager.Resume();
    m_manager.PlaySource("other");
    m_manager.Update(1.0f);
    EXPECT_TRUE(m_output.Take().empty());

    // The 4 second sound would hold for 3 seconds and only 1 has passed, so it is the end of the
    // sound, not the clock, that releases the music at the next Update. "other" starts, being the
    // source made current during the hold.
    m_output.playingSounds.erase("door");
    m_manager.Update(0.1f);
    EXPECT_EQ(m_output.Take(), cCalls({"at other 0 in 1.5 loop"}));
    EXPECT_EQ(m_manager.GetPausingSoundCount(), 0u);
}

// The reverse case: the hold ends first and is forgotten, but the pause still stands, so Update
// must not start the music.
TEST_F(MusicManagerTest, AHoldEndingWhilePausedLeavesTheMusicToResume) {
    m_output.soundLengths["door"] = 4.0f;
    m_output.playingSounds.insert("door");
    m_manager.AddSource("main", "loop", {}, false);
    m_manager.PlaySource("main");
    m_manager.PauseForSound("door");
    m_manager.Pause();
    m_output.Take();

    m_output.playingSounds.erase("door");
    m_manager.Update(0.1f);
    EXPECT_EQ(m_manager.GetPausingSoundCount(), 0u);
    EXPECT_TRUE(m_output.Take().empty()) << "a paused game stays silent";
    m_manager.Resume();
    EXPECT_EQ(m_output.Take(), cCalls({"at main 0 in 1.5 loop"}));
}

// The hold is the length less one second, or 2 seconds if that leaves practically nothing. A
// length of 1.00005 leaves 0.00005 and counts as short, while 1.01 leaves 0.01 and is used as it
// is.
TEST_F(MusicManagerTest, HoldLastsTheSoundLessOneSecondOrTwoSecondsWhenShort) {
    struct sCase {
        const char* what;
        float length;  // negative: no such sound
        // Picked to stop just inside the hold: 2.9 of 3 seconds leaves 0.1, which the second step
        // of 0.2 then passes.
        float firstDt;
        bool heldAfterFirst;
        float secondDt;  // the music is back after it
    };
    const sCase kCases[] = {
        {"a 4 s sound holds 3 s", 4.0f, 2.9f, true, 0.2f},
        {"a 0.5 s sound holds 2 s", 0.5f, 1.9f, true, 0.2f},
        {"a 1 s sound holds 2 s", 1.0f, 1.9f, true, 0.2f},
        {"a 1.00005 s sound holds 2 s", 1.00005f, 1.9f, true, 0.2f},
        {"a 1.01 s sound holds 0.01 s", 1.01f, 0.005f, true, 0.01f},
        {"an unknown sound holds nothing", -1.0f, 0.0f, false, 0.0f},
    };
    for (const sCase& c : kCases) {
        // A new output and manager for each row, so no hold or position carries over from the row
        // before.
        cRecordingMusicOutput output;
        GameMusicManager manager(GameMusicManager::kObjectName, nullptr, &output);
        // The sound stays in the playing set for the whole row, so only the clock can end its
        // hold.
        if (c.length >= 0.0f) {
            output.soundLengths["fx"] = c.length;
            output.playingSounds.insert("fx");
        }
        manager.AddSource("main", "loop", {}, false);
        manager.PlaySource("main");
        manager.PauseForSound("fx");
        // Drops the first start and the fade. Even the unknown sound interrupts the music: its row
        // expects a new start from an Update of 0 seconds.
        output.Take();

        manager.Update(c.firstDt);
        EXPECT_EQ(manager.GetPausingSoundCount(), c.heldAfterFirst ? 1u : 0u) << c.what;
        if (c.heldAfterFirst) {
            EXPECT_TRUE(output.Take().empty()) << c.what;
            manager.Update(c.secondDt);
        }
        EXPECT_EQ(manager.GetPausingSoundCount(), 0u) << c.what;
        EXPECT_EQ(output.Take(), cCalls({"at main 0 in 1.5 loop"})) << c.what;
    }
}

// Redeclaring with the same kind changes the existing source in place, so its pointer and its
// position survive. Another kind needs a new source object, and the noted position goes with the
// old one.
TEST_F(MusicManagerTest, RedeclaringTheSameKindKeepsThePlaceAnotherKindStartsAfresh) {
    m_manager.AddSource("hall", "loop", {}, false);
    m_manager.AddSource("other", "loop", {}, false);
    m_manager.PlaySource("hall");
    m_output.position = 30.0f;
    m_manager.PlaySource("other");
    m_output.Take();

    // Same kind: reconfigured (now location-bound), still at 30 s.
    cMusicSource* before = m_manager.FindSource("hall");
    m_manager.AddSource("hall", "loop", {}, true);
    EXPECT_EQ(m_manager.FindSource("hall"), before);
    m_manager.PlaySource("hall");
    EXPECT_EQ(m_output.Take(), cCalls({"fadeout 1.5", "at hall 30 in 1.5 loop"}));
    EXPECT_EQ(m_manager.GetActiveStack(), cStack({"other", "hall"}));

    // Another kind while current: the old track fades, the new source waits
    // for its next Play and starts from the beginning.
    m_manager.AddSource("hall", "once", {}, true);
    ASSERT_NE(m_manager.FindSource("hall"), nullptr);
    EXPECT_STREQ(m_manager.FindSource("hall")->GetTypeName(), "once");
    EXPECT_EQ(m_output.Take(), cCalls({"fadeout 1.5"}));
    // Takes "hall" off the stack, so "other" returns first. It resumes at 30 because the output
    // still reported 30 when it was left, while the new "hall" starts at 0.
    m_manager.StopOneLocationSource();
    m_manager.PlaySource("hall");
    EXPECT_EQ(m_output.Take(), cCalls({"at other 30 in 1.5 loop", "fadeout 1.5", "at hall 0 in 1.5 once"}));
}

// The capture has to exist before the declarations it is to see. A location-bound source is marked
// "oneloc", a parameter with an empty value is logged by its name alone, and a source without
// parameters still gets its empty brackets.
TEST_F(MusicManagerTest, DeclarationIsLoggedWithItsParameters) {
    cLogCapture log;
    m_manager.AddSource("cave", "loop", {{"track", "drip"}, {"only-here", ""}}, true);
    m_manager.AddSource("main", "playlist", {}, false);
    EXPECT_TRUE(
        log.Contains("GameMusic: adding source \"cave\": loop oneloc (track: \"drip\", \"only-here\")"));
    EXPECT_TRUE(log.Contains("GameMusic: adding source \"main\": playlist ()"));
}
