#include "ScriptRunCommands.h"
#include "ScriptTestSupport.h"

#include "core/MemoryStream.h"
#include "game/script/ScenarioManager.h"
#include "game/script/ScenarioScript.h"
#include "game/script/ScriptCache.h"
#include "tests/support/LogCapture.h"
#include "tests/support/StreamBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Trace = std::vector<std::string>;

// "startup" marks "first", then waits at w (under the thread command "t")
// until global.go and marks "after". The wait stands at path {0, 0, 0} of
// "startup", the thread command at {0, 0}; "spare" is a sibling of "t".
const char* const kScript =
    "<script><a name=\"startup\"><test_mark id=\"first\">"
    "<test_thread name=\"t\"><test_wait id=\"w\" until=\"global.go\">"
    "<test_mark id=\"after\"/></test_wait></test_thread><test_mark id=\"spare\"/>"
    "</test_mark></a><a name=\"other\"/></script>";
const Trace kFreshStart = {"mark:first", "start:w", "update:w"};

class ScriptPersistenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestCommands();
        TestTrace().clear();
        cScriptCache::Get()->Clear();
    }
    void TearDown() override { Leave(); }

    // Enters "hall" as the game does: script from the cache (restored from
    // the profile), bound, then started from the saved threads or afresh.
    void Enter(const std::string& text = kScript) {
        if (!cScriptCache::Get()->FindCachedScript("hall")) {
            ASSERT_NE(cScriptCache::Get()->AddScript("hall", *ParseScriptText(text)), nullptr);
        }
        manager = std::make_unique<cScenarioManager>(host, "hall");
        ASSERT_TRUE(manager->BindScript());
        manager->Start(&world.profile);
    }
    // Saves the threads (and with them the script's state) and forgets the
    // script, as loading a saved game does.
    void SaveAndLeave() {
        world.profile.SaveScriptThreads("hall", *manager);
        Leave();
    }
    void Leave() {
        manager.reset();
        cScriptCache::Get()->Clear();
    }
    LocationFormProfile& Record() { return world.profile.GetLocationProfile("hall"); }
    cCommand* Command(std::vector<int32_t> path) {
        return manager->GetScript()->FindState("startup")->FindByPath(path);
    }

    cFakeScriptWorld world;
    cFakeScriptHost host;
    std::unique_ptr<cScenarioManager> manager;
};

TEST_F(ScriptPersistenceTest, SavedWaitResumesWithoutASecondStart) {
    Enter();
    ASSERT_EQ(TestTrace(), kFreshStart);
    ASSERT_EQ(manager->GetThreads().size(), 1u);
    SaveAndLeave();

    TestTrace().clear();
    Enter();
    EXPECT_EQ(TestTrace(), Trace{});
    ASSERT_EQ(manager->GetThreads().size(), 1u);
    const cScriptThread& thread = manager->GetThreads().front();
    EXPECT_EQ(thread.m_frames.back().current, Command({0, 0, 0}));
    EXPECT_EQ(thread.m_threadCommand, Command({0, 0}));
    EXPECT_TRUE(Command({0, 0, 0})->IsProcessing());
    EXPECT_TRUE(manager->IsThreadRunning("t"));

    world.profile.GetVariable("global.go") = "true";
    manager->GetScript()->SwitchCurrentState("other");
    manager->Update();
    EXPECT_EQ(TestTrace(), (Trace{"update:w", "mark:after"}));
}

TEST_F(ScriptPersistenceTest, NoWaitingThreadIsSavedAsNoneAndNotRestarted) {
    world.profile.GetVariable("global.go") = "true";
    Enter();
    EXPECT_EQ(TestTrace(), (Trace{"mark:first", "start:w", "update:w", "mark:after"}));
    EXPECT_TRUE(manager->GetThreads().empty());
    SaveAndLeave();
    ASSERT_EQ(Record().m_threads.GetSize(), 4u);

    TestTrace().clear();
    Enter();
    EXPECT_EQ(TestTrace(), Trace{});
    EXPECT_TRUE(manager->GetThreads().empty());
}

TEST_F(ScriptPersistenceTest, LocationWithoutARecordStartsAtStartup) {
    Enter();
    EXPECT_EQ(TestTrace(), kFreshStart);
    EXPECT_EQ(manager->GetThreads().size(), 1u);
    EXPECT_EQ(world.profile.FindLocationProfile("hall"), nullptr);
}

TEST_F(ScriptPersistenceTest, KilledThreadsAreNotSaved) {
    Enter();
    ASSERT_EQ(manager->GetThreads().size(), 1u);
    manager->KillThread("t");
    SaveAndLeave();
    ASSERT_EQ(Record().m_threads.GetSize(), 4u);
}

void PutU32(cMemoryStream& stream, uint32_t offset, uint32_t value) {
    ASSERT_LE(offset + 4, stream.GetSize());
    std::memcpy(stream.GetData() + offset, &value, 4);
}

// The threads blob of the saved wait: T=1 | F=1 | "startup" | K=3 {0, 0, 0}
// | J=2 {0, 0}; the offsets of K and J.
constexpr uint32_t kFramePathOffset = 4 + 4 + 4 + 7;
constexpr uint32_t kThreadPathOffset = kFramePathOffset + 4 + 3 * 4;
constexpr uint32_t kThreadsBlobSize = kThreadPathOffset + 4 + 2 * 4;

TEST_F(ScriptPersistenceTest, DamagedSaveStartsFresh) {
    struct Case {
        const char* what;
        std::function<void(LocationFormProfile&)> damage;
        bool scriptStateDiscarded;
    };
    // Only damage starts a location fresh; a later build's script does not
    // (below).
    const Case kCases[] = {
        {"script state cut short",
         [](LocationFormProfile& r) { r.m_scriptState.SetSize(r.m_scriptState.GetSize() - 3); }, true},
        {"script state count too large",
         [](LocationFormProfile& r) { PutU32(r.m_scriptState, 0, 0x7fffffff); }, true},
        {"script state count one too many", [](LocationFormProfile& r) { PutU32(r.m_scriptState, 0, 3); },
         true},
        {"an entry that is no state",
         [](LocationFormProfile& r) { r.m_scriptState.GetData()[4 + 4 + 5 + 4] = 'X'; }, true},
        {"path index outside the children",
         [](LocationFormProfile& r) { PutU32(r.m_threads, kFramePathOffset + 4, 7); }, false},
        {"negative path index",
         [](LocationFormProfile& r) { PutU32(r.m_threads, kFramePathOffset + 4, 0xffffffff); }, false},
        {"thread command path to another command",
         [](LocationFormProfile& r) { PutU32(r.m_threads, kThreadPathOffset + 4, 1); }, false},
        {"thread command path outside the children",
         [](LocationFormProfile& r) { PutU32(r.m_threads, kThreadPathOffset + 4, 5); }, false},
        {"frame of a state the script lacks",
         [](LocationFormProfile& r) { r.m_threads.GetData()[4 + 4 + 4] = 'X'; }, false},
        {"threads cut short", [](LocationFormProfile& r) { r.m_threads.SetSize(r.m_threads.GetSize() - 2); },
         false},
        {"thread count too large", [](LocationFormProfile& r) { PutU32(r.m_threads, 0, 1000); }, false},
        {"frame count zero", [](LocationFormProfile& r) { PutU32(r.m_threads, 4, 0); }, false},
        {"path length too large",
         [](LocationFormProfile& r) { PutU32(r.m_threads, kFramePathOffset, 0x40000000); }, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        Enter();
        ASSERT_EQ(manager->GetThreads().size(), 1u);
        SaveAndLeave();
        ASSERT_EQ(Record().m_threads.GetSize(), kThreadsBlobSize);
        if (c.damage)
            c.damage(Record());

        TestTrace().clear();
        cLogCapture log;
        Enter();
        EXPECT_GE(log.ErrorCount(), 1);
        EXPECT_TRUE(log.Contains("damaged script"));
        if (c.scriptStateDiscarded) {
            EXPECT_EQ(Record().m_scriptState.GetSize(), 0u);
            EXPECT_EQ(Record().m_threads.GetSize(), 0u);
        }
        // A fresh start: "startup" ran from its beginning, and only the wait
        // of that run is kept.
        EXPECT_EQ(TestTrace(), kFreshStart);
        ASSERT_EQ(manager->GetThreads().size(), 1u);
        EXPECT_EQ(manager->GetThreads().front().m_frames.back().current, Command({0, 0, 0}));

        Leave();
        world.profile.Reset(false);
    }
}

// kScript with its first "from" replaced by "to": the script as a later
// build may change it (one state's commands differ, or a state is gone).
std::string Edited(const std::string& from, const std::string& to) {
    std::string text = kScript;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}
const std::string kOtherGainsACommand =
    Edited("<a name=\"other\"/>", "<a name=\"other\"><test_mark id=\"new\"/></a>");
const std::string kOtherWithACommand =
    Edited("<a name=\"other\"/>", "<a name=\"other\"><test_mark id=\"o\"/></a>");
const std::string kWithoutOther = Edited("<a name=\"other\"/>", "");
const std::string kStartupGainsACommand =
    Edited("<test_mark id=\"spare\"/>", "<test_mark id=\"spare\"/><test_mark id=\"new\"/>");
const std::string kStartupLosesACommand = Edited("<test_mark id=\"spare\"/>", "");

TEST_F(ScriptPersistenceTest, ALaterScriptRestartsOnlyTheStateThatChanged) {
    struct Case {
        const char* what;
        const std::string& savedScript;
        const std::string& laterScript;
        bool waitKept;  // "startup" fits: its wait goes on where it stood
    };
    const std::string script = kScript;
    const Case kCases[] = {
        {"a command added to another state", script, kOtherGainsACommand, true},
        {"a command removed from another state", kOtherWithACommand, script, true},
        {"a state gone", kOtherWithACommand, kWithoutOther, true},
        {"a command added where the thread waits", script, kStartupGainsACommand, false},
        {"a command removed where the thread waits", script, kStartupLosesACommand, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        Enter(c.savedScript);
        ASSERT_EQ(manager->GetThreads().size(), 1u);
        SaveAndLeave();

        TestTrace().clear();
        cLogCapture log;
        Enter(c.laterScript);
        EXPECT_FALSE(log.Contains("damaged script"));
        EXPECT_EQ(manager->GetScript()->GetCurrentStateName(), "startup");
        if (c.waitKept) {
            // Nothing ran again: the thread stands at its wait, under its
            // thread command, and the state keeps its flags.
            EXPECT_EQ(TestTrace(), Trace{});
            ASSERT_EQ(manager->GetThreads().size(), 1u);
            EXPECT_EQ(manager->GetThreads().front().m_frames.back().current, Command({0, 0, 0}));
            EXPECT_TRUE(manager->IsThreadRunning("t"));
            EXPECT_TRUE(Command({0, 0, 0})->IsProcessing());
            world.profile.GetVariable("global.go") = "true";
            manager->Update();
            ASSERT_GE(TestTrace().size(), 2u);
            EXPECT_EQ(Trace(TestTrace().begin(), TestTrace().begin() + 2), (Trace{"update:w", "mark:after"}));
        } else {
            // The changed state starts again from its beginning, in the
            // current state's next pass; never a fresh location.
            EXPECT_TRUE(log.Contains("changed since the game was saved"));
            EXPECT_TRUE(manager->GetThreads().empty());
            EXPECT_FALSE(Command({0, 0, 0})->IsProcessing());
            manager->Update();
            EXPECT_EQ(TestTrace(), kFreshStart);
        }
        Leave();
        world.profile.Reset(false);
    }
}

TEST_F(ScriptPersistenceTest, AStateTheScriptLacksIsKeptAndWrittenBack) {
    Enter(kOtherWithACommand);
    SaveAndLeave();
    const std::vector<uint8_t> saved = StreamBytes(Record().m_scriptState);

    cLogCapture log;
    Enter(kWithoutOther);
    EXPECT_TRUE(log.Contains("kept unused"));
    EXPECT_FALSE(manager->GetScript()->FindState("other"));
    SaveAndLeave();
    // The state the script lacks goes back into the save as it came.
    EXPECT_EQ(StreamBytes(Record().m_scriptState), saved);

    // A build that has the state again reads it without a fault.
    cLogCapture again;
    Enter(kOtherWithACommand);
    EXPECT_EQ(again.ErrorCount(), 0);
    EXPECT_FALSE(again.Contains("kept unused"));
    EXPECT_FALSE(again.Contains("changed since"));
    SaveAndLeave();
    EXPECT_EQ(StreamBytes(Record().m_scriptState), saved);
}

// "startup" calls "sub", whose wait s stands at path {0} of "sub"; the call
// stands at {0} of "startup".
const char* const kCallingScript =
    "<script><a name=\"startup\"><test_call name=\"sub\"/></a>"
    "<a name=\"sub\"><test_wait id=\"s\" until=\"global.go\"/></a></script>";

TEST_F(ScriptPersistenceTest, AThreadInAChangedStateGoesOnFromThatStatesBeginning) {
    struct Case {
        const char* what;
        const char* laterScript;
        Trace afterUpdate;
        size_t threads;
    };
    const Case kCases[] = {
        // The call still waits; the called state runs again from its start.
        {"the called state changed",
         "<script><a name=\"startup\"><test_call name=\"sub\"/></a>"
         "<a name=\"sub\"><test_mark id=\"new\"><test_wait id=\"s\" until=\"global.go\"/></test_mark></a>"
         "</script>",
         {"mark:new", "start:s", "update:s"},
         1},
        // The thread ends, and the call it waited in is freed: the next pass
        // runs "startup" again, which calls "sub" anew.
        {"the calling state changed",
         "<script><a name=\"startup\"><test_call name=\"sub\"/><test_mark id=\"new\"/></a>"
         "<a name=\"sub\"><test_wait id=\"s\" until=\"global.go\"/></a></script>",
         {"start:s", "update:s"},
         1},
        // Nothing can resume the called state: the thread ends and the call
        // is freed.
        {"the called state gone",
         "<script><a name=\"startup\"><test_call name=\"sub\"/></a></script>",
         {},
         0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        Enter(kCallingScript);
        ASSERT_EQ(manager->GetThreads().size(), 1u);
        ASSERT_EQ(manager->GetThreads().front().m_frames.size(), 2u);
        SaveAndLeave();

        TestTrace().clear();
        cLogCapture log;
        Enter(c.laterScript);
        EXPECT_FALSE(log.Contains("damaged script"));
        EXPECT_EQ(TestTrace(), Trace{}) << "nothing runs before the first update";
        EXPECT_FALSE(manager->GetScript()->FindState("sub") &&
                     manager->GetScript()->FindState("sub")->GetChildren().back()->IsProcessing());
        manager->Update();
        EXPECT_EQ(TestTrace(), c.afterUpdate);
        EXPECT_EQ(manager->GetThreads().size(), c.threads);
        Leave();
        world.profile.Reset(false);
    }
}

}  // namespace
