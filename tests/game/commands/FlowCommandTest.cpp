/*
 * Runs small scripts frame by frame through the scenario manager and reads the outcome from
 * location variables that the scripts set. A test drives time through the record's m_time, events
 * through AddEvent and presses through the fake host, and each change counts from the next
 * Frame(). The current state is run again in each frame, so many scripts put a waiting command
 * behind an event, which lets it start just once. Two tests take a delay by itself and check its
 * saved record.
 */
#include "CommandTestSupport.h"

#include "core/MemoryStream.h"
#include "game/commands/CallCmd.h"
#include "game/commands/DelayCmd.h"
#include "game/script/CommandFactory.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Done at once; its lasting effects are over once the variable
// "effect_over" of its location is "1".
class cLastingEffectCmd : public cCommand {
public:
    static constexpr const char* kKeyword = "test_lasting";
    void Start() override {}
    eCommandCode Update() override { return eCommandCode::Done; }
    const char* GetKeyword() const override { return kKeyword; }
    // Reads the variable anew on each call, so a test ends the effect by setting it; any value
    // other than "1" means the effect still lasts.
    bool IsFinished() override {
        std::string over;
        GetVariable("effect_over", over);
        return over == "1";
    }
};

using FlowCommandTest = ScriptFixture;

TEST_F(FlowCommandTest, CallOfAStateThatDoesNotWaitReturnsInTheSameFrame) {
    Load(R"(<script>
        <state name="startup">
          <call><item name="sub"/><set_variables><item name="after_call" arg="1"/></set_variables></call>
        </state>
        <state name="sub"><set_variables><item name="in_sub" arg="1"/></set_variables></state>
      </script>)");
    Frame();
    EXPECT_EQ(Var("in_sub"), "1");
    EXPECT_EQ(Var("after_call"), "1");
    // Nothing waited, so no thread was needed to carry the call over to another frame.
    EXPECT_TRUE(manager->GetThreads().empty());
}

TEST_F(FlowCommandTest, CallOfAWaitingStateResumesWhenThatStateEnds) {
    Load(R"(<script>
        <state name="startup">
          <event name="go">
            <call><item name="sub"/><set_variables><item name="after_call" arg="1"/></set_variables></call>
          </event>
        </state>
        <state name="sub">
          <delay><item name="1"/><set_variables><item name="in_sub" arg="1"/></set_variables></delay>
        </state>
      </script>)");
    Record().AddEvent("go");
    Frame();
    // The waiting call keeps one thread with two frames: the outer one stopped at the call in
    // "startup", the inner one inside "sub". The inner frame has to end before the outer one goes
    // on to the call's children.
    ASSERT_EQ(manager->GetThreads().size(), 1u);
    const cScriptThread& thread = manager->GetThreads().front();
    ASSERT_EQ(thread.m_frames.size(), 2u);
    EXPECT_EQ(thread.m_frames[0].root, script->FindState("startup"));
    EXPECT_EQ(thread.m_frames[0].current->GetKeyword(), cCallCmd::Keyword());
    EXPECT_EQ(thread.m_frames[1].root, script->FindState("sub"));
    EXPECT_EQ(Var("after_call"), "");

    // Half of the one-second delay has passed, so neither the called state nor the caller may move
    // on.
    Record().m_time = 0.5f;
    Frame();
    EXPECT_EQ(Var("in_sub"), "");
    EXPECT_EQ(Var("after_call"), "");

    // The delay ends, "sub" finishes and the call's own children run, all within this frame.
    Record().m_time = 1.0f;
    Frame();
    EXPECT_EQ(Var("in_sub"), "1");
    EXPECT_EQ(Var("after_call"), "1");
    // The finished thread is dropped at the manager's next visit, hence one more frame before the
    // list is empty.
    Frame();
    EXPECT_TRUE(manager->GetThreads().empty());
}

TEST_F(FlowCommandTest, CallOfAMissingStateCountsAsDone) {
    Load(R"(<script><state name="startup">
          <call><item name="nowhere"/><set_variables><item name="after_call" arg="1"/></set_variables></call>
        </state></script>)");
    // Set up before the frame so that it catches the message naming the missing state.
    cLogCapture log;
    Frame();
    EXPECT_EQ(Var("after_call"), "1");
    EXPECT_TRUE(log.Contains("nowhere"));
    EXPECT_TRUE(manager->GetThreads().empty());
}

TEST_F(FlowCommandTest, CallOfItselfStopsAtTheNestingLimit) {
    Load(R"(<script><state name="startup">
          <call><item name="startup"/><set_variables><item name="returned" arg="1"/></set_variables></call>
        </state></script>)");
    cLogCapture log;
    Frame();
    // The call that reaches the limit counts as done, so the nested calls unwind and their
    // remaining children run instead of hanging or overflowing the stack.
    EXPECT_EQ(Var("returned"), "1");
    EXPECT_TRUE(log.Contains("nests deeper"));
    EXPECT_TRUE(manager->GetThreads().empty());
}

TEST_F(FlowCommandTest, ThreadRunKillAndIsWorking) {
    Load(R"(<script><state name="startup">
          <event name="stop"><thread><item name="kill" arg="worker"/></thread></event>
          <thread><item name="run" arg="worker"/>
            <event name="go">
              <delay><item name="click"/><set_variables><item name="worked" arg="1"/></set_variables></delay>
            </event>
          </thread>
          <thread><item name="is_working" arg="worker"/>
            <set_variables result="true"><item name="working" arg="yes"/>
              <thread><item name="is_working" arg="nobody"/>
                <set_variables result="false"><item name="nobody" arg="idle"/></set_variables>
                <set_variables result="true"><item name="nobody" arg="busy"/></set_variables>
              </thread>
            </set_variables>
            <set_variables result="false"><item name="working" arg="no"/></set_variables>
          </thread>
        </state></script>)");
    // Without the "go" event the worker's branch has nothing to wait for, so "run" leaves no
    // thread and "is_working" answers "false".
    Frame();
    EXPECT_EQ(Var("working"), "no");
    EXPECT_TRUE(manager->GetThreads().empty());

    // The event leads the branch to its click delay, which parks it in a thread under the worker's
    // name.
    Record().AddEvent("go");
    Frame();
    ASSERT_EQ(manager->GetThreads().size(), 1u);
    ASSERT_NE(manager->GetThreads().front().m_threadCommand, nullptr);
    EXPECT_EQ(manager->GetThreads().front().m_threadCommand->GetThreadName(), "worker");

    Frame();
    EXPECT_EQ(Var("working"), "yes");
    // The inner question has its own answer: "nobody" is idle although the outer branch was opened
    // by "true".
    EXPECT_EQ(Var("nobody"), "idle");

    Record().AddEvent("stop");
    Frame();
    // Killed, but kept until the manager's next visit.
    EXPECT_TRUE(manager->IsThreadRunning("worker"));
    Frame();
    EXPECT_FALSE(manager->IsThreadRunning("worker"));
    EXPECT_EQ(Var("working"), "no");
    // The kill came before any press, so the child of the worker's delay never ran.
    EXPECT_EQ(Var("worked"), "");

    // The kill freed the branch: it runs again and completes.
    Record().AddEvent("go");
    Frame();
    EXPECT_TRUE(manager->IsThreadRunning("worker"));
    // The press ends the delay, and its child runs in the same frame.
    host.pressed = true;
    Frame();
    EXPECT_EQ(Var("worked"), "1");
}

TEST_F(FlowCommandTest, DelayOfSecondsEndsInTheFirstFrameWithEnoughLocationTime) {
    Load(R"(<script><state name="startup"><event name="go">
          <delay><item name="#pause"/><set_variables><item name="after" arg="1"/></set_variables></delay>
        </event></state></script>)");
    // The length is read from the variable: a start at 10.0 plus 2.5 gives 12.5, so 12.4 is too
    // early and exactly 12.5 is enough.
    Var("pause") = "2.5";
    Record().m_time = 10.0f;
    Record().AddEvent("go");
    Frame();
    Record().m_time = 12.4f;
    Frame();
    EXPECT_EQ(Var("after"), "");
    Record().m_time = 12.5f;
    Frame();
    EXPECT_EQ(Var("after"), "1");
}

TEST_F(FlowCommandTest, DelayOfZeroWaitsForItsParentsEffects) {
    // Has to come before Load, which creates each command through the factory by its element name.
    cCommandFactory::Get()->Register(cLastingEffectCmd::kKeyword,
                                     [] { return std::make_unique<cLastingEffectCmd>(); });
    // No number reads as 0; "nohint" sets no delay at all.
    for (const char* item : {R"(<item name="0"/>)", R"(<item name="soon"/>)", R"(<item name="nohint"/>)"}) {
        SCOPED_TRACE(item);
        Load(std::string(R"(<script><state name="startup"><event name="go"><test_lasting><delay>)") + item +
             R"(<set_variables><item name="after" arg="1"/></set_variables></delay></test_lasting></event>
             </state></script>)");
        // The world outlives the rounds, so the values left by the previous one are cleared.
        Var("after") = "";
        Var("effect_over") = "";
        Record().AddEvent("go");
        Frame();
        // A hundred seconds change nothing: this kind of delay is held by its parent's effect, not
        // by the clock.
        Record().m_time += 100.0f;
        Frame();
        EXPECT_EQ(Var("after"), "");
        Var("effect_over") = "1";
        Frame();
        EXPECT_EQ(Var("after"), "1");
        // Called by hand to drop the manager and the cached script before the next Load. The call
        // that the test framework makes at the end then finds nothing left to drop.
        TearDown();
    }
}

TEST_F(FlowCommandTest, NegativeDelayIsReportedOnceAndCountsAsDone) {
    Load(R"(<script><state name="startup">
          <delay><item name="-1"/><set_variables><item name="after" arg="1"/></set_variables></delay>
        </state></script>)");
    cLogCapture log;
    Frame();
    EXPECT_EQ(Var("after"), "1");
    Frame();
    EXPECT_TRUE(manager->GetThreads().empty());
    // Both frames met the same command, yet the message was written once.
    EXPECT_EQ(log.CountLines("negative"), 1);
}

TEST_F(FlowCommandTest, ClickDelayEndsOnThePress) {
    Load(R"(<script><state name="startup"><event name="go">
          <delay><item name="click"/><set_variables><item name="after" arg="1"/></set_variables></delay>
        </event></state></script>)");
    Record().AddEvent("go");
    Frame();
    // The button held or released is no press of this frame.
    Frame();
    EXPECT_EQ(Var("after"), "");
    // A press reported by the host for this frame is what ends the wait.
    host.pressed = true;
    Frame();
    EXPECT_EQ(Var("after"), "1");
}

TEST_F(FlowCommandTest, EventRaisedTwiceIsConsumedOnce) {
    Load(R"(<script><state name="startup">
          <event name="open"><set_variables><item name="opened" arg="1"/></set_variables></event>
        </state></script>)");
    // Raising the event again before it is handled does not queue a second one.
    Record().AddEvent("open");
    Record().AddEvent("open");
    Frame();
    EXPECT_EQ(Var("opened"), "1");
    EXPECT_FALSE(Record().HasEvent("open"));
    // Cleared to show that the next frame finds no event left and does not set it again.
    Var("opened") = "";
    Frame();
    EXPECT_EQ(Var("opened"), "");
}

TEST_F(FlowCommandTest, StateSwitchesFromTheNextFrameOn) {
    Load(R"(<script>
        <state name="startup"><state name="second"><set_variables><item name="child" arg="1"/></set_variables></state></state>
        <state name="second"><set_variables><item name="reached" arg="1"/></set_variables></state>
      </script>)");
    Frame();
    EXPECT_EQ(script->GetCurrentStateName(), "second");
    // The switch changes the current state at once, but the new state's commands wait for the next
    // frame.
    EXPECT_EQ(Var("reached"), "");
    Frame();
    EXPECT_EQ(Var("reached"), "1");
    // Commands nested inside a switch are not run, neither by the switch nor by the state it leads
    // to.
    EXPECT_EQ(Var("child"), "");
}

TEST_F(FlowCommandTest, StateSwitchToAMissingStateDropsEveryThread) {
    Load(R"(<script><state name="startup">
          <delay><item name="click"/></delay>
          <event name="go"><state name="nowhere"/></event>
        </state></script>)");
    Frame();
    // The click delay keeps a thread alive, which gives the failed switch something to drop.
    ASSERT_EQ(manager->GetThreads().size(), 1u);
    cLogCapture log;
    Record().AddEvent("go");
    Frame();
    EXPECT_TRUE(manager->GetThreads().empty());
    EXPECT_TRUE(log.Contains("nowhere"));
}

using DelayRecordTest = CommandFixture;

TEST_F(DelayRecordTest, StartTimeGoesBeforeTheBaseRecordAndComesBack) {
    auto delay = Parse<cDelayCmd>(R"(<delay><item name="2"/></delay>)");
    Record().m_time = 1.25f;
    cCommand* reported = nullptr;
    // The first Run starts the delay, which notes the location's time, 1.25, as its start.
    ASSERT_EQ(delay->Run(reported), eCommandCode::Wait);

    cMemoryStream stream;
    ASSERT_TRUE(delay->Save(stream));
    // The record is 19 bytes: eight for the start time as a double, then the length 5 in four
    // bytes with the lowest first, the five letters of the keyword and two bytes of 1.
    const double startTime = 1.25;
    std::vector<uint8_t> expected(sizeof(startTime));
    std::memcpy(expected.data(), &startTime, sizeof(startTime));
    const uint8_t kRecord[] = {5, 0, 0, 0, 'd', 'e', 'l', 'a', 'y', 1, 1};
    expected.insert(expected.end(), std::begin(kRecord), std::end(kRecord));
    ASSERT_EQ(stream.GetSize(), expected.size());
    EXPECT_EQ(std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize()), expected);

    auto loaded = Parse<cDelayCmd>(R"(<delay><item name="2"/></delay>)");
    // Saving left the position at the end of the stream, so it goes back to the start for reading.
    stream.Seek(0, eSeekOrigin::Start);
    ASSERT_TRUE(loaded->Load(stream));
    EXPECT_EQ(loaded->GetStartTime(), 1.25);
    EXPECT_TRUE(loaded->IsProcessing());
    // Resumed without a new start: the wait counts from the saved time.
    Record().m_time = 3.0f;
    EXPECT_EQ(loaded->Run(reported), eCommandCode::Wait);
    Record().m_time = 3.25f;
    EXPECT_EQ(loaded->Run(reported), eCommandCode::Executed);
}

TEST_F(DelayRecordTest, ShortOrDamagedRecordIsRefused) {
    auto delay = Parse<cDelayCmd>(R"(<delay><item name="2"/></delay>)");
    cMemoryStream whole;
    ASSERT_TRUE(delay->Save(whole));
    // The lengths fall inside and at the edges of the fields: nothing, half the start time, the
    // start time alone, the start time with the name's length, and all but the last byte. Each has
    // to make Load fail.
    for (uint32_t length : {0u, 4u, 8u, 12u, whole.GetSize() - 1}) {
        SCOPED_TRACE(length);
        cMemoryStream cut;
        cut.Write(whole.GetData(), length);
        cut.Seek(0, eSeekOrigin::Start);
        // Each attempt gets a new command, so nothing read from an earlier cut can help it along.
        EXPECT_FALSE(Parse<cDelayCmd>("<delay/>")->Load(cut));
    }
    cMemoryStream damaged;
    damaged.Write(whole.GetData(), whole.GetSize());
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    // Only the first eight bytes are overwritten. The record keeps its full length, so the refusal
    // comes from the value alone; a start time that is not a number would never compare as
    // reached.
    damaged.Seek(0, eSeekOrigin::Start);
    damaged.Write(&notANumber, sizeof(notANumber));
    damaged.Seek(0, eSeekOrigin::Start);
    EXPECT_FALSE(Parse<cDelayCmd>("<delay/>")->Load(damaged));
}

TEST_F(FlowCommandTest, PressInTheFrameAWatchRestartsItsDelayReachesTheClicksOnce) {
    // A watch that looks twice a second parks its branch anew in the frame
    // its delay ends; the clicks after it must still see that frame's press,
    // and only the first click whose child runs takes it.
    Load(R"(<script><state name="startup">
          <thread><item name="run" arg="watch"/>
            <delay><item name="0.5"/><set_variables><item name="looked" arg="1"/></set_variables></delay>
          </thread>
          <click>
            <delay result="portrait"><item name="5"/></delay>
          </click>
          <click name="*">
            <set_variables result="portrait"><item name="twice" arg="1"/></set_variables>
            <set_variables result="lamp"><item name="lamp" arg="1"/></set_variables>
          </click>
        </state></script>)");
    // Parks the watch, which is the only thread until a click starts its delay.
    Frame();
    ASSERT_EQ(manager->GetThreads().size(), 1u);

    struct sCase {
        const char* path;
        const char* variable;
        const char* expected;
    };
    // The lamp's press goes past the waiting click to the second one; the
    // portrait's is taken by the first click, whose child starts waiting.
    for (const sCase& press : {sCase{"lamp", "lamp", "1"}, sCase{"portrait", "twice", ""}}) {
        SCOPED_TRACE(press.path);
        // Emptied in each round, so the check below proves that the watch ran in the frame of this
        // press.
        Var("looked") = "";
        // Exactly the length of the watch's delay, so it ends and is parked again in the very
        // frame that has the press.
        Record().m_time += 0.5f;
        host.pressed = true;
        host.clickedPath = press.path;
        Frame();
        host.pressed = false;
        host.clickedPath.clear();
        EXPECT_EQ(Var("looked"), "1") << "the watch's delay did not end in the frame of the press";
        // For "lamp" the first click has no matching child, so the second one sets the variable to
        // 1. For "portrait" the first click takes the press and "twice" stays empty; a press seen
        // by both clicks would set it.
        EXPECT_EQ(Var(press.variable), press.expected);
        EXPECT_TRUE(manager->IsThreadRunning("watch")) << "the watch did not park again";
    }
    // The first click's delay waits in a thread of its own, beside the
    // watch (its finished thread goes at the next visit).
    Frame();
    EXPECT_EQ(manager->GetThreads().size(), 2u);
}

}  // namespace
