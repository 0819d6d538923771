/*
 * Checks how a command tree runs: which child gets its turn, what code comes back, and how a
 * waiting command is parked and resumed. Run starts a command, updates it and, once it is done,
 * passes control to a child whose result gate opens, while the reported pointer tells which
 * command gave the outcome. Scripted commands play back given codes and count their starts and
 * updates, so a restart can be told from a resume. Blocked flags lead from a waiting command up to
 * the root, and later passes depend on them.
 */
#include "ScriptTestSupport.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Code = eCommandCode;

// Builds a root with scripted children; returns the children in order.
std::vector<cScriptedCmd*> AddChildren(cCommand& parent,
                                       const std::vector<std::pair<Code, std::string>>& specs) {
    std::vector<cScriptedCmd*> children;
    for (const auto& [code, resultText] : specs) {
        auto child = std::make_unique<cScriptedCmd>(code, resultText);
        // The pointer is stored before the move hands the child to its parent. It stays usable
        // only as long as the parent lives.
        children.push_back(child.get());
        parent.AddChild(std::move(child));
    }
    return children;
}

TEST(CommandRun, LeafThatIsDoneCountsAsExecuted) {
    cScriptedCmd leaf(Code::Done);
    cCommand* reported = nullptr;
    // Done is what a command says about itself; with no child to hand over to, the pass reports
    // Executed to the caller.
    EXPECT_EQ(leaf.Run(reported), Code::Executed);
    EXPECT_EQ(reported, &leaf);
}

TEST(CommandRun, ParentCodeOtherThanDoneKeepsChildrenFromRunning) {
    // Only Done opens the way to the children. Even Executed ends the pass at the parent, and its
    // code is returned unchanged.
    for (Code code : {Code::NotExecuted, Code::Executed}) {
        cScriptedCmd parent(code);
        auto children = AddChildren(parent, {{Code::Done, ""}});
        cCommand* reported = nullptr;
        EXPECT_EQ(parent.Run(reported), code);
        EXPECT_EQ(children[0]->starts, 0);
        EXPECT_FALSE(parent.IsProcessing());
    }
}

TEST(CommandRun, ResultGateTokens) {
    cFakeScriptWorld world;
    // A gate text starting with # is replaced by the value of the variable it names before it is
    // split, so "#global.door" accepts "open" or "shut" but not its own name.
    world.profile.GetVariable("global.door") = "open,shut";
    cFakeScriptHost host;
    sScriptBinding binding{"hall", &host};
    struct Case {
        const char* resultText;
        const char* parentResult;
        bool opens;
    };
    const Case kCases[] = {
        {"", "", true},
        {"", "a", false},
        {"a", "", false},
        {"a", "a", true},
        {"a, b", "a", true},
        {"a, b", "b", true},
        {"a, b", "a, b", false},
        {"a,,b", "", false},
        {"#global.door", "open", true},
        {"#global.door", "shut", true},
        {"#global.door", "global.door", false},
        {"#global.missing", "", true},
    };
    // Two edge cases are easy to break: the gap in "a,,b" does not accept an empty result, while a
    // missing variable yields an empty gate, which does.
    for (const auto& c : kCases) {
        cScriptedCmd child(Code::Done, c.resultText);
        child.SetContextTree(&binding);
        EXPECT_EQ(child.AcceptsResult(c.parentResult), c.opens) << c.resultText << " / " << c.parentResult;
    }
}

TEST(CommandRun, FirstChildWhoseGateOpensRuns) {
    struct Case {
        const char* parentResult;
        int runningChild;  // -1: none
        Code expected;
    };
    // With "yes" the first child's empty gate stays shut and the second child runs. With "no"
    // neither gate opens, and the parent answers NotExecuted although its own code was Done.
    const Case kCases[] = {
        {"", 0, Code::Executed},
        {"yes", 1, Code::Executed},
        {"no", -1, Code::NotExecuted},
    };
    for (const auto& c : kCases) {
        cScriptedCmd parent(Code::Done);
        parent.SetResult(c.parentResult);
        auto children = AddChildren(parent, {{Code::Done, ""}, {Code::Done, "yes"}});
        cCommand* reported = nullptr;
        EXPECT_EQ(parent.Run(reported), c.expected) << c.parentResult;
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(children[i]->starts, i == c.runningChild ? 1 : 0) << c.parentResult << " child " << i;
    }
}

TEST(CommandRun, OneChildPerPass) {
    cScriptedCmd parent(Code::Done);
    auto children = AddChildren(parent, {{Code::Executed, ""}, {Code::Done, ""}});
    cCommand* reported = nullptr;
    EXPECT_EQ(parent.Run(reported), Code::Executed);
    EXPECT_EQ(children[0]->starts, 1);
    EXPECT_EQ(children[1]->starts, 0);

    // Once the first no longer executes, the second gets its turn.
    children[0]->codes = {Code::NotExecuted};
    // The first child is started again and answers NotExecuted, so the same pass goes on to the
    // second. This explains the counts 2 and 1 below.
    EXPECT_EQ(parent.Run(reported), Code::Executed);
    EXPECT_EQ(children[0]->starts, 2);
    EXPECT_EQ(children[1]->starts, 1);
}

TEST(CommandRun, WaitingCommandBlocksItsPathAndResumesWithoutRestart) {
    cFakeScriptWorld world;
    cFakeScriptHost host;
    sScriptBinding binding{"hall", &host};
    cScriptedCmd root(Code::Done);
    auto middle = AddChildren(root, {{Code::Done, ""}, {Code::Done, ""}});
    auto leaf = AddChildren(*middle[0], {{Code::Wait, ""}});
    // One code is used up by each update: the first Wait by root.RunStep, the second by the leaf's
    // first RunStep, and Done by its last. The fresh pass in between must not use one up.
    leaf[0]->codes = {Code::Wait, Code::Wait, Code::Done};
    root.BindTree(&binding);

    EXPECT_EQ(root.RunStep(), leaf[0]);
    EXPECT_TRUE(leaf[0]->IsBlocked() && leaf[0]->IsProcessing());
    EXPECT_TRUE(middle[0]->IsBlocked() && !middle[0]->IsProcessing());
    EXPECT_TRUE(root.IsBlocked());
    EXPECT_EQ(world.Peek("global.sys_force_exit"), "false");

    // A fresh pass over the state stops at the first blocked command on its way down.
    cCommand* reported = nullptr;
    // The root is itself blocked, as part of the path to the waiting leaf, so the pass neither
    // starts it again nor updates the leaf.
    EXPECT_EQ(root.Run(reported), Code::NotExecuted);
    EXPECT_EQ(root.starts, 1);
    EXPECT_EQ(leaf[0]->updates, 1);

    // The thread resumes at the waiting command: no second Start.
    EXPECT_EQ(leaf[0]->RunStep(), leaf[0]);
    EXPECT_EQ(leaf[0]->starts, 1);
    // Done: the thread falls back to its state root, which only a scenario
    // manager knows; this tree is bound without one.
    EXPECT_EQ(leaf[0]->RunStep(), nullptr);
    EXPECT_EQ(leaf[0]->starts, 1);
    // Finishing the leaf has to clear the whole path up to the root, or the next pass would still
    // stop at a blocked command.
    for (cCommand* command :
         {static_cast<cCommand*>(&root), static_cast<cCommand*>(middle[0]), static_cast<cCommand*>(leaf[0])})
        EXPECT_FALSE(command->IsBlocked() || command->IsProcessing());
}

TEST(CommandRun, BlockedChildIsSkippedForItsNextSibling) {
    cScriptedCmd parent(Code::Done);
    auto children = AddChildren(parent, {{Code::Wait, ""}, {Code::Done, ""}});
    cCommand* reported = nullptr;
    EXPECT_EQ(parent.Run(reported), Code::Wait);
    EXPECT_EQ(reported, children[0]);
    // Another thread clears the parent's flags; the waiting child stays parked and is passed over.
    parent.ResetTree();
    children[0]->SetBlocked(true);
    parent.Reset();
    EXPECT_TRUE(children[0]->IsBlocked());
    EXPECT_EQ(parent.Run(reported), Code::Executed);
    EXPECT_EQ(children[0]->starts, 1);
    EXPECT_EQ(children[1]->starts, 1);
}

// A command that needs two arguments for its action.
class cTwoArgumentCmd : public cScriptedCmd {
public:
    std::vector<std::string> arguments;
    eCommandCode Update() override {
        // The count is checked before the action would touch its arguments; a short list is logged
        // by HasArguments and ends the update.
        if (!HasArguments(arguments.size(), 2, "action"))
            return eCommandCode::NotExecuted;
        return eCommandCode::Executed;
    }
};

TEST(CommandRun, ShortArgumentListIsLoggedAndNotExecuted) {
    struct Case {
        std::vector<std::string> arguments;
        Code expected;
        int errors;
    };
    // Two is a minimum, not an exact count: a third argument is accepted without an error.
    const Case kCases[] = {
        {{}, Code::NotExecuted, 1},
        {{"door"}, Code::NotExecuted, 1},
        {{"door", "open"}, Code::Executed, 0},
        {{"door", "open", "extra"}, Code::Executed, 0},
    };
    for (const auto& c : kCases) {
        cLogCapture log;
        cTwoArgumentCmd command;
        command.arguments = c.arguments;
        cCommand* reported = nullptr;
        EXPECT_EQ(command.Run(reported), c.expected) << c.arguments.size();
        EXPECT_EQ(log.ErrorCount(), c.errors) << c.arguments.size();
    }
}

TEST(CommandRun, PathsLeadBackToTheirCommand) {
    cScriptedCmd root;
    auto top = AddChildren(root, {{Code::Done, ""}, {Code::Done, ""}});
    auto below = AddChildren(*top[1], {{Code::Done, ""}, {Code::Done, ""}, {Code::Done, ""}});
    std::vector<int32_t> path;
    root.GetPath(path);
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(root.FindByPath(path), &root);

    below[2]->GetPath(path);
    // The path is written from the command upwards: child 2 of its parent, which is child 1 of the
    // root, gives {2, 1}.
    EXPECT_EQ(path, (std::vector<int32_t>{2, 1}));
    // FindByPath takes the indices off the vector as it descends, so the path is empty afterwards
    // and has to be fetched again for another search.
    EXPECT_EQ(root.FindByPath(path), below[2]);
    EXPECT_TRUE(path.empty());

    // The root has only children 0 and 1, so index 5 leads to null.
    std::vector<int32_t> outside{5};
    EXPECT_EQ(root.FindByPath(outside), nullptr);
}

}  // namespace
