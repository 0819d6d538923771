/*
 * Runs small scripts through cScenarioManager and checks, from a trace written by the test
 * commands, what a frame starts, updates or runs. A script goes from text into the shared cache,
 * the manager binds it by location name, and Update normally steps the threads kept from earlier
 * frames before it makes one fresh pass over the current state. A pass that meets a wait is kept
 * as a thread, and later passes skip the parked branch. Tests therefore drive single frames and
 * set a profile variable when a wait is to end.
 */
#include "ScriptRunCommands.h"
#include "ScriptTestSupport.h"

#include "game/script/ScenarioManager.h"
#include "game/script/ScenarioScript.h"
#include "game/script/ScriptCache.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Trace = std::vector<std::string>;

// The trace and the script cache are global and outlive a single test. Without the clearing, a
// later test that uses the name "hall" could find an earlier script with its flags still set.
class ScenarioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestCommands();
        TestTrace().clear();
        cScriptCache::Get()->Clear();
    }
    void TearDown() override {
        // The manager goes before the cache is cleared, because its destructor unbinds the script
        // that the cache holds.
        manager.reset();
        cScriptCache::Get()->Clear();
    }

    // Builds the script of "hall" from the states' text and binds a manager
    // to it; nothing runs yet.
    void Bind(const std::string& states) {
        // The name must equal the one given to the manager, since BindScript looks the script up
        // by it.
        cScriptCache::Get()->AddScript("hall", *ParseScriptText("<script>" + states + "</script>"));
        manager = std::make_unique<cScenarioManager>(host, "hall");
        ASSERT_TRUE(manager->BindScript());
        // This makes the state current without a pass, so the first Frame shows the state's very
        // first run.
        manager->GetScript()->SwitchCurrentState("startup");
    }
    // The trace of one frame.
    Trace Frame() {
        // Clearing first keeps what Restart or earlier frames traced out of the result.
        TestTrace().clear();
        manager->Update();
        return TestTrace();
    }
    // A wait's until attribute names such a variable, and the wait ends at the update that finds
    // it "true".
    void Set(const char* variable) { world.profile.GetVariable(variable) = "true"; }
    // The path holds child indices from the state downwards: {0, 0} is the first child of the
    // state's first child. The state has to exist, as the result of FindState is used unchecked.
    cCommand* Command(const std::string& state, std::vector<int32_t> path) {
        return manager->GetScript()->FindState(state)->FindByPath(path);
    }

    cFakeScriptWorld world;
    cFakeScriptHost host;
    std::unique_ptr<cScenarioManager> manager;
};

TEST_F(ScenarioManagerTest, BindingNeedsAScriptWithStartup) {
    cScenarioManager missing(host, "nowhere");
    EXPECT_FALSE(missing.BindScript());
    cScriptCache::Get()->AddScript("hall", *ParseScriptText("<s><a name=\"begin\"/></s>"));
    cScenarioManager noStartup(host, "hall");
    EXPECT_FALSE(noStartup.BindScript());
}

// The mark finishes within its pass, so there is nothing to resume, and the next frame runs the
// state again from the top.
TEST_F(ScenarioManagerTest, StateThatNeverWaitsKeepsNoThread) {
    Bind("<a name=\"startup\"><test_mark id=\"m\"/></a>");
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(Frame(), Trace{"mark:m"});
        EXPECT_TRUE(manager->GetThreads().empty());
    }
}

TEST_F(ScenarioManagerTest, WaitingBranchIsKeptAndLaterPassesStartOtherBranches) {
    // A pass takes the first branch that is not parked, so m is reached only once w1 and w2 both
    // wait. Without an until, w2 goes on waiting for the whole test.
    Bind(
        "<a name=\"startup\"><test_wait id=\"w1\" until=\"global.go1\"/><test_wait id=\"w2\"/>"
        "<test_mark id=\"m\"/></a>");
    EXPECT_EQ(Frame(), (Trace{"start:w1", "update:w1"}));
    EXPECT_EQ(manager->GetThreads().size(), 1u);
    // The kept thread resumes w1 without a second start; the fresh pass
    // skips the parked branch.
    EXPECT_EQ(Frame(), (Trace{"update:w1", "start:w2", "update:w2"}));
    EXPECT_EQ(manager->GetThreads().size(), 2u);
    EXPECT_EQ(Frame(), (Trace{"update:w1", "update:w2", "mark:m"}));
    EXPECT_EQ(manager->GetThreads().size(), 2u);

    // w1 ends in its kept thread, which frees the branch, so the fresh pass starts it again. The
    // variable is still true, so this second run ends within the pass and leaves no thread: the
    // two counted below are the finished one and that of w2.
    Set("global.go1");
    EXPECT_EQ(Frame(), (Trace{"update:w1", "update:w2", "start:w1", "update:w1"}));
    // The finished thread stands at its root until its next visit drops it.
    ASSERT_EQ(manager->GetThreads().size(), 2u);
    const sScriptFrame& fallen = manager->GetThreads().front().m_frames.back();
    EXPECT_EQ(fallen.current, fallen.root);
    Frame();
    EXPECT_EQ(manager->GetThreads().size(), 1u);
}

TEST_F(ScenarioManagerTest, FinishedStepFallsBackToTheStateRoot) {
    Bind(
        "<a name=\"startup\"><test_wait id=\"w\" until=\"global.go\"><test_mark id=\"m\"/></test_wait></a>"
        "<a name=\"idle\"/>");
    Frame();
    ASSERT_EQ(manager->GetThreads().size(), 1u);
    EXPECT_EQ(manager->GetThreads().front().m_frames.back().current, Command("startup", {0}));
    // With "idle" current the fresh pass finds nothing to run, so the trace and the thread list
    // show the kept thread alone.
    manager->SwitchState("idle");
    Set("global.go");
    // A wait that ends goes on to its children in the same step, here to m, and only then does the
    // thread return to its root.
    EXPECT_EQ(Frame(), (Trace{"update:w", "mark:m"}));
    ASSERT_EQ(manager->GetThreads().size(), 1u);
    EXPECT_EQ(manager->GetThreads().front().m_frames.back().current, manager->FindState("startup"));
    EXPECT_FALSE(manager->GetThreads().front().IsAlive());
}

TEST_F(ScenarioManagerTest, StepWithoutAManagerLeavesTheThreadAtItsRoot) {
    cScenarioScript script;
    script.Build(*ParseScriptText("<s><a name=\"startup\"><test_mark/></a></s>"), "hall");
    // The script was built directly and never bound, so its commands have no manager to reach.
    cScriptThread thread(script.FindState("startup"));
    thread.Step();
    EXPECT_EQ(thread.m_frames.back().current, thread.m_frames.back().root);
    EXPECT_FALSE(thread.IsAlive());
}

TEST_F(ScenarioManagerTest, CalledStateThatWaitsAddsAFrameAndReturnsInTheSameStep) {
    Bind(
        "<a name=\"startup\"><test_call name=\"sub\"><test_mark id=\"after\"/></test_call></a>"
        "<a name=\"sub\"><test_wait id=\"w\" until=\"global.go\"/></a><a name=\"idle\"/>");
    EXPECT_EQ(Frame(), (Trace{"start:w", "update:w"}));
    ASSERT_EQ(manager->GetThreads().size(), 1u);
    const cScriptThread& thread = manager->GetThreads().front();
    // The outer frame stays at the call command while the inner one stands at the wait in "sub".
    // The children of the call run only after the called state has returned.
    ASSERT_EQ(thread.m_frames.size(), 2u);
    EXPECT_EQ(thread.m_frames[0].current, Command("startup", {0}));
    EXPECT_EQ(thread.m_frames[1].root, manager->FindState("sub"));
    EXPECT_EQ(thread.m_frames[1].current, Command("sub", {0}));

    manager->SwitchState("idle");
    Set("global.go");
    EXPECT_EQ(Frame(), (Trace{"update:w", "mark:after"}));
    // The reference into the manager's list still holds here: a finished thread is dropped at its
    // next visit, not at once, and "idle" adds no thread.
    ASSERT_EQ(thread.m_frames.size(), 1u);
    EXPECT_FALSE(thread.IsAlive());
}

TEST_F(ScenarioManagerTest, CalledStateThatFinishesReturnsAtOnce) {
    Bind(
        "<a name=\"startup\"><test_call name=\"sub\"><test_mark id=\"after\"/></test_call></a>"
        "<a name=\"sub\"><test_mark id=\"in\"/></a>");
    EXPECT_EQ(Frame(), (Trace{"mark:in", "mark:after"}));
    EXPECT_TRUE(manager->GetThreads().empty());
}

TEST_F(ScenarioManagerTest, StateCallingItselfStopsAtTheCallDepthLimit) {
    // The state calls itself before its mark can run, so without a limit one pass would never end.
    // The marks come as the calls return, and the test leaves the depth itself open.
    Bind("<a name=\"startup\"><test_call name=\"startup\"><test_mark id=\"m\"/></test_call></a>");
    cLogCapture log;
    const Trace trace = Frame();
    EXPECT_TRUE(log.Contains("nests calls deeper"));
    EXPECT_FALSE(trace.empty());
    EXPECT_TRUE(manager->GetThreads().empty());
}

TEST_F(ScenarioManagerTest, LocationSwitchEndsTheFramesStepping) {
    Bind(
        "<a name=\"startup\"><test_wait id=\"w1\" until=\"global.go\"><test_stop/></test_wait>"
        "<test_wait id=\"w2\" until=\"global.never\"/></a>");
    Frame();
    Frame();
    ASSERT_EQ(manager->GetThreads().size(), 2u);
    // The variable stays true. In the frame after the stop, w2 is updated again, and the fresh
    // pass then runs w1 to its end and stops once more.
    Set("global.go");
    // The second thread is not stepped and there is no fresh pass.
    EXPECT_EQ(Frame(), (Trace{"update:w1", "stop"}));
    // The request lasts one frame only.
    EXPECT_EQ(Frame(), (Trace{"update:w2", "start:w1", "update:w1", "stop"}));
}

TEST_F(ScenarioManagerTest, WaitInOnRunIsLoggedAndFreed) {
    Bind("<a name=\"startup\"/><a name=\"on_run\"><test_wait id=\"r\"/></a>");
    cLogCapture log;
    // on_run gets no thread that could resume it in a later frame, so a wait in it is an error.
    // Its flags are cleared so that the branch does not stay parked.
    manager->RunOnRun();
    EXPECT_TRUE(log.Contains("on_run"));
    EXPECT_EQ(log.ErrorCount(), 1);
    const cCommand* wait = Command("on_run", {0});
    EXPECT_FALSE(wait->IsBlocked());
    EXPECT_FALSE(wait->IsProcessing());
    EXPECT_TRUE(manager->GetThreads().empty());
    EXPECT_EQ(manager->GetCurrentThread(), nullptr);
    TestTrace().clear();
    // Had the wait stayed blocked, this run would skip it and trace nothing.
    manager->RunOnRun();
    EXPECT_EQ(TestTrace(), (Trace{"start:r", "update:r"}));
}

TEST_F(ScenarioManagerTest, OnRunThatFinishesRunsOnceAndLogsNothing) {
    Bind("<a name=\"startup\"/><a name=\"on_run\"><test_mark id=\"r\"/></a>");
    cLogCapture log;
    manager->RunOnRun();
    EXPECT_EQ(TestTrace(), Trace{"mark:r"});
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(ScenarioManagerTest, SwitchToAMissingStateDropsEveryThreadByTheEndOfTheFrame) {
    Bind(
        "<a name=\"startup\"><test_wait id=\"w1\" until=\"global.never\"/>"
        "<test_wait id=\"w2\" until=\"global.go\"><test_state name=\"nowhere\"/></test_wait>"
        "<test_wait id=\"w3\" until=\"global.never\"/></a>");
    // Each frame parks one more wait, in document order, so the thread that will ask for the
    // switch has a neighbour on either side.
    Frame();
    Frame();
    Frame();
    ASSERT_EQ(manager->GetThreads().size(), 3u);
    Set("global.go");
    cLogCapture log;
    // The thread that asked ends its step; the one after it is not stepped.
    EXPECT_EQ(Frame(), (Trace{"update:w1", "update:w2"}));
    EXPECT_TRUE(manager->GetThreads().empty());
    EXPECT_TRUE(log.Contains("nowhere"));
    EXPECT_EQ(manager->GetScript()->GetCurrentStateName(), "startup");
}

TEST_F(ScenarioManagerTest, SwitchToAnExistingStateKeepsThreadsAndFlags) {
    Bind(
        "<a name=\"startup\"><test_wait id=\"w\" until=\"global.never\"/></a><a name=\"b\"><test_mark "
        "id=\"b\"/></a>");
    Frame();
    manager->SwitchState("b");
    EXPECT_EQ(Frame(), (Trace{"update:w", "mark:b"}));
    EXPECT_EQ(manager->GetThreads().size(), 1u);
    EXPECT_TRUE(Command("startup", {0})->IsProcessing());
}

TEST_F(ScenarioManagerTest, KilledThreadRunsUntilTheNextUpdate) {
    Bind(
        "<a name=\"startup\"><test_thread name=\"t\"><test_wait id=\"w\" "
        "until=\"global.never\"/></test_thread></a>"
        "<a name=\"idle\"/>");
    Frame();
    ASSERT_EQ(manager->GetThreads().size(), 1u);
    ASSERT_NE(manager->GetThreads().front().m_threadCommand, nullptr);
    EXPECT_TRUE(manager->IsThreadRunning("t"));
    EXPECT_FALSE(manager->IsThreadRunning("other"));

    // A name that matches no thread changes neither threads nor flags.
    manager->KillThread("other");
    EXPECT_FALSE(manager->GetThreads().front().m_killed);
    EXPECT_TRUE(Command("startup", {0, 0})->IsProcessing());

    // Killing clears the command flags at once but only marks the thread, which counts as running
    // until the next Update removes it.
    manager->KillThread("t");
    EXPECT_TRUE(manager->IsThreadRunning("t"));
    EXPECT_FALSE(Command("startup", {0, 0})->IsProcessing());
    EXPECT_FALSE(Command("startup", {0})->IsBlocked());

    // If "startup" stayed current, the freed branch would start again under the same name and hide
    // that the old thread is gone.
    manager->SwitchState("idle");
    EXPECT_EQ(Frame(), Trace{});
    EXPECT_FALSE(manager->IsThreadRunning("t"));
}

TEST_F(ScenarioManagerTest, FormStateLimitsTheFramesStepping) {
    struct Case {
        eScriptFormState state;
        Trace expected;
    };
    const Case kCases[] = {
        // While appearing one kept thread is stepped, but the fresh pass runs.
        {eScriptFormState::Appearing, {"update:w1", "mark:m"}},
        {eScriptFormState::None, {"update:w1", "mark:m"}},
        {eScriptFormState::Working, {"update:w1", "update:w2", "mark:m"}},
        // Leaving or closed: one visit, no fresh pass.
        {static_cast<eScriptFormState>(3), {"update:w1"}},
    };
    for (const auto& c : kCases) {
        Bind("<a name=\"startup\"><test_wait id=\"w1\"/><test_wait id=\"w2\"/><test_mark id=\"m\"/></a>");
        // Restart makes a pass at once and parks w1, and the frame after it parks w2, so each case
        // begins with two threads.
        manager->Restart("startup");
        Frame();
        ASSERT_EQ(manager->GetThreads().size(), 2u);
        host.formState = c.state;
        EXPECT_EQ(Frame(), c.expected) << static_cast<int>(c.state);
        // The next case needs the working state to park its two waits, and a newly built script
        // whose flags are clear.
        host.formState = eScriptFormState::Working;
        manager.reset();
        cScriptCache::Get()->Clear();
    }
}

TEST_F(ScenarioManagerTest, RestartDropsThreadsClearsFlagsAndRunsAtOnce) {
    Bind("<a name=\"startup\"><test_wait id=\"w\"/></a>");
    Frame();
    Frame();
    ASSERT_EQ(manager->GetThreads().size(), 1u);
    TestTrace().clear();
    // The pass happens inside Restart, without an Update. If the flags were kept, it would skip
    // the parked w and trace nothing.
    manager->Restart("startup");
    EXPECT_EQ(TestTrace(), (Trace{"start:w", "update:w"}));
    EXPECT_EQ(manager->GetThreads().size(), 1u);

    cScenarioManager unbound(host, "cellar");
    cLogCapture log;
    unbound.Restart("startup");
    EXPECT_TRUE(
        log.Contains("Can not restart script \"cellar\" to state \"startup\": script does not exist"));
}

TEST_F(ScenarioManagerTest, AbortDropsTheOtherThreadsAndFreesWhereTheyStood) {
    Bind("<a name=\"startup\"><test_wait id=\"w1\"/><test_wait id=\"w2\"/></a>");
    Frame();
    Frame();
    ASSERT_EQ(manager->GetThreads().size(), 2u);
    // No step is in progress, so neither thread is the current one and both are dropped.
    manager->AbortOtherThreads();
    EXPECT_TRUE(manager->GetThreads().empty());
    EXPECT_FALSE(Command("startup", {0})->IsProcessing());
    EXPECT_FALSE(Command("startup", {1})->IsBlocked());
}

TEST_F(ScenarioManagerTest, DestroyedManagerUnbindsTheScript) {
    Bind("<a name=\"startup\"/>");
    // The cache keeps the script after the manager is gone, so its binding must not go on pointing
    // at the manager or the host.
    cScenarioScript* script = manager->GetScript();
    EXPECT_EQ(script->GetBinding().manager, manager.get());
    manager.reset();
    EXPECT_EQ(script->GetBinding().manager, nullptr);
    EXPECT_EQ(script->GetBinding().host, nullptr);
}

}  // namespace
