/*
 * Loads one script whose small states each show one hint case, then compares the tree that
 * CollectHints builds with the expected kinds and targets. A state is collected by name and need
 * not be the current one. Hints() returns a reference to the fixture's one tree, so a later call
 * changes what an earlier reference shows. Only the thread test and the last test, which runs a
 * script for real, advance a frame; the others depend on the parsed commands, the record and the
 * search context.
 */
#include "CommandTestSupport.h"

#include "game/state/LocationRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ReportList = std::vector<std::pair<eHintKind, std::string>>;

// The kinds and targets of the node's children, one level.
ReportList Reported(const cHintNode& node) {
    // Copies the pairs out, so the result stays valid after the next Hints() call. Deeper levels
    // need a second call on the child node.
    ReportList level;
    for (const cHintNode& child : node.GetChildren())
        level.emplace_back(child.m_kind, child.m_target);
    return level;
}

class CommandHintTest : public ScriptFixture {
protected:
    void SetUp() override {
        // "callee", "open_lid" and "pong" are reached through calls from other states, while
        // "nowhere" is left undeclared on purpose.
        Load(R"(<script>
          <state name="startup"><set_variables><item name="a" arg="1"/></set_variables></state>
          <state name="work">
            <thread><item name="run" arg="worker"/><delay><item name="click"/></delay></thread>
          </state>
          <state name="switch"><state name="next"><state name="hidden"/></state></state>
          <state name="caller"><call><item name="callee"/></call></state>
          <state name="callee"><state name="x"/></state>
          <state name="twice"><call><item name="callee"/></call><call><item name="callee"/></call></state>
          <state name="loop_entry"><call><item name="loop"/></call></state>
          <state name="loop"><call><item name="loop"/></call><state name="x"/></state>
          <state name="missing"><call><item name="nowhere"/><state name="x"/></call></state>
          <state name="two_objects">
            <click>
              <call result="box"><item name="open_lid"/></call>
              <call result="chest"><item name="open_lid"/></call>
            </click>
          </state>
          <state name="two_objects_by_action">
            <click>
              <command result="box"><item name="call" s="open_lid"/></command>
              <command result="chest"><item name="call" s="open_lid"/></command>
            </click>
          </state>
          <state name="open_lid"><show><item name="lid"/></show></state>
          <state name="ping"><call><item name="pong"/></call><state name="x"/></state>
          <state name="pong"><call><item name="ping"/></call><state name="y"/></state>
          <state name="event"><event name="e"><state name="x"/></event></state>
          <state name="delay"><delay><item name="1"/><state name="x"/></delay></state>
          <state name="probe">
            <thread><item name="is_working" arg="worker"/>
              <state result="true" name="busy"/><state result="false" name="idle"/>
            </thread>
          </state>
          <state name="named"><thread><item name="run" arg="w"/><state name="x"/></thread></state>
          <state name="firstrun"><set_variables><item name="a" arg="1"/></set_variables></state>
          <state name="on_run"><delay><item name="0"/><set_variables><item name="a" arg="1"/></set_variables></delay></state>
          <state name="room"><set_variables><item name="a" arg="1"/><state name="x"/></set_variables></state>
          <state name="quiet"><set_variables><item name="nohint"/><item name="a" arg="1"/></set_variables></state>
          <state name="compare">
            <compare_variable><item name="#k == 1"/>
              <state result="true" name="yes"/><state result="false" name="no"/>
            </compare_variable>
          </state>
          <state name="switch_variable">
            <switch_variable><item name="#w"/>
              <state result="rain,storm" name="wet"/><state result="sun" name="dry"/>
            </switch_variable>
          </state>
        </script>)");
    }
};

TEST_F(CommandHintTest, StateReportsASwitchAtTheContextPositionAndHidesItsChildren) {
    // Written out instead of using Hints(), which leaves no moment to set a position between the
    // clearing and the collecting.
    hints.Clear();
    ClearHintSearchContext();
    GetHintContext().m_position = cVector3(1.0f, 2.0f, 3.0f);
    script->FindState("switch")->CollectHints(hints);
    ASSERT_EQ(Reported(hints), (ReportList{{eHintKind::SwitchState, "next"}}));
    const cHintNode& node = hints.GetChildren()[0];
    EXPECT_EQ(node.m_detail, "");
    EXPECT_EQ(node.m_item, "");
    EXPECT_EQ(node.m_position.y, 2.0f);
    // "hidden" sits inside the switch to "next", so it must not show up below the node.
    EXPECT_EQ(node.GetChildCount(), 0u);
}

TEST_F(CommandHintTest, CallReportsTheCalledStateInPlace) {
    // The node is the "x" inside "callee"; the call adds no node of its own.
    EXPECT_EQ(Reported(Hints("caller")), (ReportList{{eHintKind::SwitchState, "x"}}));
    // Each call site reports the state, in every collection.
    const ReportList both{{eHintKind::SwitchState, "x"}, {eHintKind::SwitchState, "x"}};
    // Collected twice because a guard against call cycles that stayed set, after the first call
    // site or after the first collection, would make "callee" vanish from the later results.
    EXPECT_EQ(Reported(Hints("twice")), both);
    EXPECT_EQ(Reported(Hints("twice")), both);
    // The call names an undeclared state, and the "x" nested in that call is not reported either.
    EXPECT_TRUE(Reported(Hints("missing")).empty());
}

TEST_F(CommandHintTest, AStateCalledFromTwoBranchesReportsUnderBoth) {
    // The location's record has both objects shown and clickable.
    for (const char* object : {"box", "chest"}) {
        Record().AddCommand(eRecordCode::Visible, object, "true");
        Record().AddCommand(eRecordCode::ClickEnable, object, "1");
    }
    // Through the "call" keyword and through the "call" action alike.
    for (const char* state : {"two_objects", "two_objects_by_action"}) {
        // The reference is read to the end before the next round collects again into the same
        // tree.
        const cHintNode& tree = Hints(state);
        ASSERT_EQ(Reported(tree), (ReportList{{eHintKind::Click, "box"}, {eHintKind::Click, "chest"}}))
            << state;
        // The second object needs its step as much as the first.
        for (const cHintNode& click : tree.GetChildren())
            EXPECT_TRUE(HasHintKind(click, eHintKind::Action)) << state << ": " << click.m_target;
    }
}

TEST_F(CommandHintTest, CallCyclesEndAtTheFirstStateEnteredAgain) {
    struct Case {
        const char* state;
        ReportList reported;
    };
    // For "ping" the order follows the descent: its call comes first and enters "pong", whose call
    // back to "ping" is cut off, so "pong" adds "y", and only then does "ping" go on to its own
    // "x". The cut ends just the repeated call; the commands after it still report.
    const Case kCases[] = {
        // A state that calls itself, entered through a call and directly.
        {"loop_entry", {{eHintKind::SwitchState, "x"}}},
        {"loop", {{eHintKind::SwitchState, "x"}}},
        // Two states that call each other: each is reported once.
        {"ping", {{eHintKind::SwitchState, "y"}, {eHintKind::SwitchState, "x"}}},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Reported(Hints(c.state)), c.reported) << c.state;
}

TEST_F(CommandHintTest, EventReportsNothingAndDelayOnlyItsChildren) {
    // The switch to "x" inside the event is left out while the event has not been raised, whereas
    // a delay passes its child through without a node for itself.
    EXPECT_TRUE(Reported(Hints("event")).empty());
    EXPECT_EQ(Reported(Hints("delay")), (ReportList{{eHintKind::SwitchState, "x"}}));
}

TEST_F(CommandHintTest, ThreadReportsTheBranchIsWorkingOpensNow) {
    // No thread named "worker" exists yet, so the child with result "false" is the open one.
    EXPECT_EQ(Reported(Hints("probe")), (ReportList{{eHintKind::SwitchState, "idle"}}));
    // The worker's branch waits for a click that never comes here, so its thread is still there
    // after the frame.
    script->SetCurrentState("work");
    Frame();
    ASSERT_TRUE(manager->IsThreadRunning("worker"));
    // The same state now gives the other branch: the answer comes from the manager's threads at
    // the time of collecting.
    EXPECT_EQ(Reported(Hints("probe")), (ReportList{{eHintKind::SwitchState, "busy"}}));

    // Other modes are an action with the children inside.
    const cHintNode& named = Hints("named");
    ASSERT_EQ(Reported(named), (ReportList{{eHintKind::Action, ""}}));
    EXPECT_EQ(Reported(named.GetChildren()[0]), (ReportList{{eHintKind::SwitchState, "x"}}));
}

TEST_F(CommandHintTest, AssignmentsAreActionsOutsideTheStartUpStates) {
    struct Case {
        const char* state;
        size_t actions;
    };
    // "quiet" is an ordinary state, but its "nohint" item keeps the assignment out. "on_run" has
    // its assignment inside a delay and still reports no action. "room" is the plain case with one
    // action.
    const Case kCases[] = {{"startup", 0}, {"firstrun", 0}, {"on_run", 0}, {"quiet", 0}, {"room", 1}};
    for (const Case& c : kCases) {
        const cHintNode& tree = Hints(c.state);
        size_t actions = 0;
        // The comparison adds 1 for an action and 0 for any other kind.
        for (const cHintNode& child : tree.GetChildren())
            actions += child.m_kind == eHintKind::Action;
        EXPECT_EQ(actions, c.actions) << c.state;
    }
    // The switch nested in the assignment goes under the action node, not beside it.
    const cHintNode& room = Hints("room");
    ASSERT_EQ(room.GetChildCount(), 1u);
    EXPECT_EQ(Reported(room.GetChildren()[0]), (ReportList{{eHintKind::SwitchState, "x"}}));
}

TEST_F(CommandHintTest, VariableTestsReportTheBranchTheirAnswerOpens) {
    // "k" has not been set, so "#k == 1" fails and the "false" child is reported.
    EXPECT_EQ(Reported(Hints("compare")), (ReportList{{eHintKind::SwitchState, "no"}}));
    Var("k") = "1";
    EXPECT_EQ(Reported(Hints("compare")), (ReportList{{eHintKind::SwitchState, "yes"}}));

    // The result "rain,storm" is a list, and matching one entry of it is enough.
    Var("w") = "storm";
    EXPECT_EQ(Reported(Hints("switch_variable")), (ReportList{{eHintKind::SwitchState, "wet"}}));
    // No child lists "fog" and there is no fallback branch, so nothing is reported.
    Var("w") = "fog";
    EXPECT_TRUE(Reported(Hints("switch_variable")).empty());
}

using SwitchVariableRunTest = ScriptFixture;

TEST_F(SwitchVariableRunTest, ChildrenListingTheValueRun) {
    Load(R"(<script><state name="startup">
          <switch_variable><item name="#global.weather"/>
            <set_variables result="rain,storm"><item name="wet" arg="1"/></set_variables>
            <set_variables result="sun"><item name="dry" arg="1"/></set_variables>
          </switch_variable>
        </state></script>)");
    // This value lives in the profile, not in the location's record, and must be there before the
    // frame that tests it.
    world.profile.GetVariable("global.weather") = "storm";
    Frame();
    EXPECT_EQ(Var("wet"), "1");
    // The child for "sun" did not run, so its variable is still empty.
    EXPECT_EQ(Var("dry"), "");
}

}  // namespace
