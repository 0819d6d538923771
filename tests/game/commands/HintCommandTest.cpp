// "hint": what the hint search sees of the commands below it, and that play
// goes on as if it were not there unless it is for the search only.

#include "CommandTestSupport.h"

#include "game/commands/HintCmd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Kind and target of every node, depth first, with its depth.
struct sFlatNode {
    int depth;
    eHintKind kind;
    std::string target;
    bool operator==(const sFlatNode&) const = default;
};

// Appends a child before descending into it, so the list reads top to bottom like the tree and the
// depth tells a nested node from a sibling. The node passed in is not listed itself, only what
// lies below it.
void Flatten(const cHintNode& node, int depth, std::vector<sFlatNode>& out) {
    for (const cHintNode& child : node.GetChildren()) {
        out.push_back({depth, child.m_kind, child.m_target});
        Flatten(child, depth + 1, out);
    }
}

class HintCommandTest : public ScriptFixture {
protected:
    void SetUp() override {
        Load(R"(<script>
          <state name="startup"/>
          <state name="search_only">
            <hint><item name="only_for_hint_search"/><location><item name="garden"/></location></hint>
          </state>
          <state name="plain"><hint><state name="x"/><state name="y"/></hint></state>
          <state name="action"><hint><item name="action"/><item name="bogus"/><state name="x"/></hint></state>
          <state name="last_kind"><hint><item name="action"/><item name="disable_active"/></hint></state>
          <state name="quiet"><hint><item name="disable_hint"/><state name="x"/></hint></state>
          <state name="disabled"><hint><item name="disable"/><item name="action"/><state name="x"/></hint></state>
          <state name="run_plain"><hint><set_variables><item name="a" arg="1"/></set_variables></hint></state>
          <state name="run_search">
            <hint><item name="only_for_hint_search"/><set_variables><item name="a" arg="1"/></set_variables></hint>
          </state>
        </script>)");
    }

    std::vector<sFlatNode> Flat(const std::string& state) {
        std::vector<sFlatNode> out;
        Flatten(Hints(state), 0, out);
        return out;
    }
};

TEST_F(HintCommandTest, Reports) {
    struct sCase {
        const char* state;
        std::vector<sFlatNode> nodes;
    };
    // In "last_kind" two kinds are named and the later one wins, so "action" then "disable_active"
    // leaves a single DisableActive node. The unknown "bogus" in "action" changes nothing.
    // "disabled" is the odd one: its three items become a chain of nodes at depths 0, 1 and 2,
    // with the named state at the bottom.
    const sCase kCases[] = {
        // The search sees the switch and, for this switch, a pass-through.
        {"search_only", {{0, eHintKind::PassThrough, ""}, {0, eHintKind::SwitchLocation, ""}}},
        {"plain",
         {{0, eHintKind::None, ""}, {1, eHintKind::SwitchState, "x"}, {1, eHintKind::SwitchState, "y"}}},
        {"action", {{0, eHintKind::Action, ""}, {1, eHintKind::SwitchState, "x"}}},
        {"last_kind", {{0, eHintKind::DisableActive, ""}}},
        {"quiet", {{0, eHintKind::DisableHint, ""}, {1, eHintKind::SwitchState, "x"}}},
        {"disabled",
         {{0, eHintKind::DisableActive, ""},
          {1, eHintKind::DisableHint, ""},
          {2, eHintKind::SwitchState, "x"}}},
    };
    for (const sCase& c : kCases) {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(Flat(c.state), c.nodes);
    }
}

TEST_F(HintCommandTest, OnlyForTheSearchNeverRunsItsChildren) {
    // The search-only state has to run first. Both states write the same variable, so after
    // "run_plain" it would already hold "1" and the empty value could no longer be checked.
    script->SetCurrentState("run_search");
    Frame();
    Frame();
    EXPECT_EQ(world.Peek("hall.a"), "");

    // The counterpart without the switch: the same child sets the variable within one frame, so
    // the empty value above comes from the switch and not from a child that could not run.
    script->SetCurrentState("run_plain");
    Frame();
    EXPECT_EQ(world.Peek("hall.a"), "1");
}

TEST_F(HintCommandTest, IsPassiveAndBuiltByTheFactory) {
    std::unique_ptr<cCommand> made = cCommandFactory::Get()->Create("hint");
    // Fatal on a mismatch, because the pointer is dereferenced on the next line.
    ASSERT_NE(dynamic_cast<cHintCmd*>(made.get()), nullptr);
    EXPECT_TRUE(made->IsPassive());
}

}  // namespace
