/*
 * Runs small scripts from a temporary folder through the script runner and checks when their
 * effects appear, how a save and reload affects them, and which scripts are refused. A test fills
 * in the options, builds a runner and then either calls Start and StepFrame to look between
 * frames, or Run for the whole course. Results are read from two places: the report text gathered
 * in "out" and the variables in the runner's game profile. The frame count is checked on runners
 * that are never started.
 */
#include "tools/script_runner/ScriptRunner.h"

#include "game/script/ScenarioManager.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "startup" counts its runs and hands over to "main", where a named thread
// waits one second of location time before it marks "done". The event and
// the click each leave a mark in the frame they come in.
constexpr const char* kWaiterScript = R"(<script>
  <state name="startup">
    <switch_variable>
      <item name="starts"/>
      <set_variables><item name="starts" arg="1"/><state name="main"/></set_variables>
      <set_variables result="1"><item name="starts" arg="2"/><state name="main"/></set_variables>
    </switch_variable>
  </state>
  <state name="main">
    <thread>
      <item name="run" arg="waiter"/>
      <compare_variable>
        <item name="#done != true"/>
        <delay result="true">
          <item name="1"/>
          <set_variables><item name="done" arg="true"/></set_variables>
        </delay>
      </compare_variable>
    </thread>
    <event name="ring"><set_variables><item name="rung" arg="yes"/></set_variables></event>
    <thread>
      <item name="run" arg="presses"/>
      <delay>
        <item name="click"/>
        <set_variables><item name="pressed" arg="yes"/></set_variables>
      </delay>
    </thread>
  </state>
</script>
)";

// Eight frames of 0.25 s cover two seconds of location time. The one-second delay ends in frame 5,
// which leaves three more frames to show that nothing changes afterwards.
sRunnerOptions WaiterOptions(const cTempFolder& folder) {
    sRunnerOptions options;
    options.folder = folder.Path();
    options.location = "waiter";
    options.frameSeconds = 0.25;
    options.frames = 8;
    return options;
}

// The variable of the location, or "" when it is not set.
std::string Variable(cScriptRunner& runner, const std::string& name) {
    // The prefix is fixed, so this only serves runs whose location is "waiter". The test that runs
    // "hall" asks the profile with full names instead.
    return runner.GetGameProfile().PeekVariable("waiter." + name);
}

// GoogleTest builds a new fixture object for each test, so every test has its own folder object
// and SetUp writes the waiter script into it again. Scripts a test needs beyond that one are
// written in its own body, before the runner is built.
class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override { m_folder.WriteFile("waiter.xml", kWaiterScript); }
    cTempFolder m_folder;
};

// The delay starts in frame 1 (0.25 s) and ends once a second has passed:
// frame 5. A reload that restarted the script would count a second start
// and begin the delay again, ending it later.
TEST_F(ScriptRunnerTest, ASavedWaitResumesWithoutASecondStart) {
    // 0 stands for a run without a save and gives the timing the others must match. 1 saves in the
    // frame where the delay starts, 4 in the last frame before it ends.
    for (int saveAt : {0, 1, 2, 4}) {
        sRunnerOptions options = WaiterOptions(m_folder);
        options.saveAt = saveAt;
        cScriptRunner runner(options);
        std::string out;
        std::string error;
        // ASSERT rather than EXPECT: the frames below mean nothing without a started runner, so a
        // failure here leaves the test at once.
        ASSERT_TRUE(runner.Start(out, error)) << error;
        for (int frame = 1; frame <= 8; ++frame) {
            ASSERT_TRUE(runner.StepFrame(out, error)) << error;
            // A second run of "startup" would take the result="1" branch and set the count to 2,
            // so a constant "1" in every frame rules out a restart.
            EXPECT_EQ(Variable(runner, "starts"), "1") << "save at " << saveAt << ", frame " << frame;
            // Started at 0.25 s, the delay is over at 1.25 s, which is 5 x 0.25. A delay begun
            // again by a reload in frame 2 would still be running in frame 5 and fail here.
            EXPECT_EQ(Variable(runner, "done"), frame >= 5 ? "true" : "")
                << "save at " << saveAt << ", frame " << frame;
        }
        // Without this check a runner that ignored saveAt would pass, since the variables are
        // expected to be the same with and without a save.
        if (saveAt > 0) {
            EXPECT_NE(out.find("frame " + std::to_string(saveAt) + ": saved, reloaded"), std::string::npos)
                << out;
        }
    }
}

// Goes through Run, so the report is judged as a whole after the last frame. The save in frame 2
// falls inside the delay, and the run ends in frame 3 with the delay still pending.
TEST_F(ScriptRunnerTest, TheReportShowsTheWaitingThreadAfterTheReload) {
    sRunnerOptions options = WaiterOptions(m_folder);
    options.frames = 3;
    options.saveAt = 2;
    cScriptRunner runner(options);
    std::string out;
    std::string error;
    ASSERT_TRUE(runner.Run(out, error)) << error;
    // The position is the starting point of the searches below, so a matching line printed before
    // the reload cannot satisfy them.
    const size_t reload = out.find("== frame 2: saved, reloaded");
    ASSERT_NE(reload, std::string::npos) << out;
    const size_t thread =
        out.find("thread 1 \"waiter\":\n    \"main\": result=true delay processing blocked", reload);
    EXPECT_NE(thread, std::string::npos) << out;
    EXPECT_NE(out.find("waiter.starts=1\n", reload), std::string::npos) << out;
    // Three frames of 0.25 s give the 0.750 s in the closing line.
    EXPECT_NE(out.find("== end after frame 3 (0.750 s) =="), std::string::npos) << out;
    ASSERT_NE(runner.GetManager(), nullptr);
    // Both threads of "main" must still exist: "waiter" is inside its delay and "presses" has had
    // no click.
    EXPECT_EQ(runner.GetManager()->GetThreads().size(), 2u);
}

// The folder's other scripts are places: a write for one not entered yet
// reaches its record; a first part that is no script stays a dotted name.
TEST_F(ScriptRunnerTest, AVariableForAPlaceNotEnteredReachesItsRecord) {
    // This file is what makes "garden" a place. No cellar.xml is written, so "cellar" is just the
    // first part of a dotted name.
    m_folder.WriteFile("garden.xml", R"(<script><state name="startup"/></script>)");
    m_folder.WriteFile("hall.xml", R"(<script><state name="startup">
        <set_variables><item name="garden.gate_oiled" arg="true"/><item name="cellar.lit" arg="1"/></set_variables>
      </state></script>)");
    sRunnerOptions options = WaiterOptions(m_folder);
    options.location = "hall";
    options.frames = 1;
    cScriptRunner runner(options);
    std::string out;
    std::string error;
    ASSERT_TRUE(runner.Run(out, error)) << error;
    cGameProfile& profile = runner.GetGameProfile();
    // "garden.gate_oiled" must land in the garden's record and not under "hall", while
    // "cellar.lit" becomes "hall.cellar.lit" and creates no record for a cellar.
    EXPECT_EQ(profile.PeekVariable("garden.gate_oiled"), "true");
    EXPECT_EQ(profile.PeekVariable("hall.garden.gate_oiled"), "");
    EXPECT_EQ(profile.PeekVariable("hall.cellar.lit"), "1");
    EXPECT_EQ(profile.FindLocationProfile("cellar"), nullptr);
}

// Input reaches the script in its own frame, not before.
TEST_F(ScriptRunnerTest, InputActsInItsFrame) {
    struct Case {
        eInputAction action;
        const char* argument;
        const char* variable;
    };
    // A press without an argument and a click with one must both satisfy the script's "click"
    // item, so they share the variable "pressed". The event is matched by its name "ring".
    const Case kCases[] = {
        {eInputAction::Event, "ring", "rung"},
        {eInputAction::Press, "", "pressed"},
        {eInputAction::Click, "door", "pressed"},
    };
    for (const Case& c : kCases) {
        sRunnerOptions options = WaiterOptions(m_folder);
        // The leading 3 is the frame the input belongs to, the one the checks below turn on.
        options.input = {sInputEvent{3, c.action, c.argument, 1}};
        cScriptRunner runner(options);
        std::string out;
        std::string error;
        ASSERT_TRUE(runner.Start(out, error)) << error;
        // Two frames before the input show that it does not act early, and frame 4 shows that its
        // mark stays.
        for (int frame = 1; frame <= 4; ++frame) {
            ASSERT_TRUE(runner.StepFrame(out, error)) << error;
            EXPECT_EQ(Variable(runner, c.variable), frame >= 3 ? "yes" : "")
                << GetInputActionName(c.action) << ", frame " << frame;
        }
        EXPECT_NE(out.find(std::string("== frame 3: ") + GetInputActionName(c.action)), std::string::npos)
            << out;
    }
}

// The runners here are temporaries that are never started, so the count must follow from the
// options alone. The options build up from step to step: input and saveAt stay set while later
// lines are checked.
TEST_F(ScriptRunnerTest, TheFramesReachTheLastInput) {
    sRunnerOptions options = WaiterOptions(m_folder);
    options.frames = 0;
    // With frames at 0 and neither input nor a save, the count is 60. The input in frame 75 then
    // raises it to 75, and the save in frame 90 to 90.
    EXPECT_EQ(cScriptRunner(options).GetFramesToRun(), 60);
    options.input = {sInputEvent{75, eInputAction::Press, "", 1}};
    EXPECT_EQ(cScriptRunner(options).GetFramesToRun(), 75);
    options.saveAt = 90;
    EXPECT_EQ(cScriptRunner(options).GetFramesToRun(), 90);
    options.frames = 5;
    // An explicit count wins even though the input at 75 and the save at 90 now lie beyond the
    // end.
    EXPECT_EQ(cScriptRunner(options).GetFramesToRun(), 5);
}

// Each case fails for its own reason: "missing" has no file, "broken" leaves its state element
// unclosed and so is not well-formed XML, and "nostart" loads but offers only "main".
TEST_F(ScriptRunnerTest, AScriptThatCannotStartIsRefused) {
    m_folder.WriteFile("nostart.xml", "<script><state name=\"main\"/></script>");
    m_folder.WriteFile("broken.xml", "<script><state name=\"startup\"></script>");
    struct Case {
        const char* location;
        const char* error;
    };
    const Case kCases[] = {
        {"missing", "cannot load the script"},
        {"broken", "cannot load the script"},
        {"nostart", "has no state \"startup\""},
    };
    for (const Case& c : kCases) {
        sRunnerOptions options = WaiterOptions(m_folder);
        options.location = c.location;
        cScriptRunner runner(options);
        std::string out;
        std::string error;
        // EXPECT lets the loop go on, so one run reports every location that is wrongly accepted
        // or gives another message.
        EXPECT_FALSE(runner.Run(out, error)) << c.location;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.location << ": " << error;
    }
}

}  // namespace
