/*
 * Exercises the commands that compare, set and switch on game variables, and their lookup by
 * keyword. The variable tests build a command from a short XML text, put values into the fixture's
 * world, call Start and read back the command's result, the variables or the world's counters.
 * Parsing and running are separate steps: the text is split into conditions or assignments once,
 * while variable values are looked up at Start, so the order of Parse, Var and Start matters in
 * several tests. The last test needs no world and asks the factory's own keyword table for command
 * objects.
 */
#include "CommandTestSupport.h"

#include "engine/resources/Xml.h"
#include "engine/scene/GameObject.h"
#include "game/commands/CompareVariableCmd.h"
#include "game/commands/SetVariablesCmd.h"
#include "game/commands/SwitchVariableCmd.h"
#include "game/script/CommandFactory.h"
#include "game/script/UnbuiltCommand.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using VariableCommandTest = CommandFixture;
using Vars = std::vector<std::pair<const char*, const char*>>;

// Each condition becomes the name of one item. Escaping is needed because conditions contain "<",
// which an XML attribute may not hold as it stands: "#n <= 3" has to be written "#n &lt;= 3". An
// empty list gives an element without items, which the table below expects to hold.
std::string CompareXml(const std::vector<const char*>& conditions) {
    std::string text = "<compare_variable>";
    for (const char* condition : conditions)
        text += "<item name=\"" + XmlEscape(condition) + "\"/>";
    return text + "</compare_variable>";
}

TEST_F(VariableCommandTest, CompareVariableConditions) {
    struct Case {
        std::vector<const char*> conditions;
        Vars vars;  // variables of the location
        bool holds;
    };
    // An operand with "#" stands for a variable's value, one without it for its own text. A number
    // on one side makes the comparison numeric: "word" >= 3 becomes 0 >= 3 and fails, and 10 > 9
    // holds although "10" sorts before "9" as text. For the byte case, 0xC3 is 195 unsigned and so
    // above "z" (122), while a signed char would put it below. Several conditions must hold
    // together, so m = 2 fails the pair even though n passes.
    const Case kCases[] = {
        {{"#n >= 3"}, {{"n", "3"}}, true},
        {{"#n >= 3"}, {{"n", "word"}}, false},  // a word reads as the number 0
        {{"n >= 3"}, {{"n", "3"}}, false},      // the literal name, read as 0
        {{"#a == #b"}, {{"a", "x"}, {"b", "x"}}, true},
        {{"#a == #b"}, {{"a", "x"}, {"b", "y"}}, false},
        {{"abc == abc"}, {}, true},
        {{"abc == abd"}, {}, false},
        {{"#f == 1.50"}, {{"f", "1.5"}}, true},  // numbers, not texts
        {{"#w == hello"}, {{"w", "hello"}}, true},
        {{"#z =="}, {{"z", "0"}}, true},  // the empty operand reads as 0 beside a number
        {{"#n != 3"}, {{"n", "3.0"}}, false},
        {{"10 > 9"}, {}, true},
        {{"ab < abc"}, {}, true},                 // a start of a text comes first
        {{"#u > z"}, {{"u", "\xC3\xA9"}}, true},  // bytes compare unsigned
        {{"#h == 5"}, {{"h", "#5"}}, true},       // a value loses its "#"
        {{"  #n  <=\t3 "}, {{"n", "2"}}, true},   // operands and operator trimmed
        {{"abc"}, {}, false},                     // no operator
        {{"#n =< 3"}, {{"n", "1"}}, false},       // no such operator
        {{"#n === 3"}, {{"n", "3"}}, false},
        {{}, {}, true},
        {{"#n >= 3", "#m == 1"}, {{"n", "3"}, {"m", "2"}}, false},
        {{"#n >= 3", "#m == 1"}, {{"n", "3"}, {"m", "1"}}, true},
        {{"#global.keys > 2"}, {}, true},  // another scope; "global.keys" is 4 below
    };
    // Set once, outside the loop: the clear in each round empties only the location's record, so
    // the last case still finds 4 > 2.
    world.profile.GetVariable("global.keys") = "4";
    for (const Case& c : kCases) {
        const std::string text = CompareXml(c.conditions);
        // Leaves a case with nothing but the variables it lists, so no value from an earlier round
        // can decide its result.
        Record().m_variables.clear();
        for (const auto& [name, value] : c.vars)
            Var(name) = value;
        auto command = Parse<cCompareVariableCmd>(text);
        command->Start();
        EXPECT_EQ(command->GetResult(), c.holds ? "true" : "false") << text;
    }
}

// Looks at the parsed conditions without calling Start, so the kinds are settled by the text
// alone. The "#" turns into the kind Variable and leaves the name, while the scope stays in it as
// "global.n". The operator is found with or without spaces around it, and a missing right side is
// kept as an empty Text operand instead of making the condition invalid.
TEST_F(VariableCommandTest, CompareVariableParsesOperandKinds) {
    auto command = Parse<cCompareVariableCmd>(CompareXml({"#global.n <= 1.5", " word!=  "}));
    ASSERT_EQ(command->GetConditions().size(), 2u);
    const sCompareCondition& first = command->GetConditions()[0];
    EXPECT_EQ(first.lhs, "global.n");
    EXPECT_EQ(first.lhsKind, eOperandKind::Variable);
    EXPECT_EQ(first.op, eCompareOp::LessEqual);
    EXPECT_EQ(first.rhs, "1.5");
    EXPECT_EQ(first.rhsKind, eOperandKind::Number);
    const sCompareCondition& second = command->GetConditions()[1];
    EXPECT_EQ(second.lhs, "word");
    EXPECT_EQ(second.lhsKind, eOperandKind::Text);
    EXPECT_EQ(second.op, eCompareOp::NotEqual);
    EXPECT_EQ(second.rhs, "");
    EXPECT_EQ(second.rhsKind, eOperandKind::Text);
}

// The order shows in "d", which reads "#c" and gets "1" only because "c" was assigned just before
// it. Of the six items the one without a name is dropped, leaving five assignments; the one
// without a value stays and still creates its variable.
TEST_F(VariableCommandTest, SetVariablesAssignsInOrderWithValuesReadWhenRun) {
    auto command = Parse<cSetVariablesCmd>(R"(<set_variables>
        <item name="#a" arg="#b"/><item name="c" arg="1"/><item name="d" arg="#c"/>
        <item name="global.flag" arg="on"/><item arg="no name"/><item name="e"/>
      </set_variables>)");
    // Written after parsing on purpose: "a" can become 42 only if "#b" is looked up during Start.
    Var("b") = "42";
    command->Start();
    EXPECT_EQ(Var("a"), "42");
    EXPECT_EQ(Var("d"), "1");
    EXPECT_EQ(world.Peek("global.flag"), "on");
    EXPECT_EQ(Record().m_variables.count("e"), 1u);
    EXPECT_EQ(command->GetAssignments().size(), 5u);
}

// A state runs its assignments again on every pass. Each path is resolved
// once and its variable written directly after that, until something the
// path's meaning depends on changes: a record made, a new game, a form of
// that name opened.
TEST_F(VariableCommandTest, SetVariablesResolvesEachPathOnceWhileNothingChanges) {
    // Fifty plain names and two dotted ones make 52 paths, hence the lower bound on questions
    // after the first pass.
    std::string text = "<set_variables>";
    for (int i = 0; i < 50; ++i)
        text += "<item name=\"v" + std::to_string(i) + "\" arg=\"" + std::to_string(i) + "\"/>";
    text += R"(<item name="kitchen.x" arg="k"/><item name="pantry.y" arg="p"/></set_variables>)";
    auto command = Parse<cSetVariablesCmd>(text);
    const auto pass = [&command] { command->Start(); };
    pass();
    const int firstPass = world.placeQuestions;
    EXPECT_GE(firstPass, 52);
    for (int i = 0; i < 10; ++i)
        pass();
    // Ten more passes must not add a single question; a count that grew would mean paths are being
    // resolved again.
    EXPECT_EQ(world.placeQuestions, firstPass);
    EXPECT_EQ(Var("v7"), "7");
    // Neither open nor recorded: dotted names in the asking location.
    EXPECT_EQ(Var("kitchen.x"), "k");

    // Once "kitchen" has a record, its path names that scope's variable.
    world.profile.GetLocationProfile("kitchen");
    // Spoiling the value first proves that the pass really writes it again; otherwise the old "7"
    // would satisfy the check.
    Var("v7") = "changed";
    pass();
    EXPECT_EQ(world.profile.FindLocationProfile("kitchen")->PeekVariable("x"), "k");
    EXPECT_EQ(Var("v7"), "7");

    // A new game replaces every record: the values go into the new ones.
    world.profile.Reset(false);
    // Resolved targets pointed into the records just replaced, so this pass has to resolve again
    // before it writes. "kitchen" has lost its record too, which makes "kitchen.x" a dotted name
    // in the asking location once more.
    pass();
    EXPECT_EQ(Var("v7"), "7");
    EXPECT_EQ(Var("kitchen.x"), "k");

    // An open form named "pantry" makes "pantry" the scope.
    cGameObject hall("hall", nullptr);
    cGameObject pantry("pantry", nullptr);
    world.topForm = &hall;
    world.openForms["pantry"] = &pantry;
    pass();
    // The test never creates this record, so its presence shows that assigning "pantry.y" did.
    ASSERT_NE(world.profile.FindLocationProfile("pantry"), nullptr);
    EXPECT_EQ(world.profile.FindLocationProfile("pantry")->PeekVariable("y"), "p");
    // Both forms are locals that die with this test body, while the world belongs to the fixture
    // and outlives them, so its pointers are dropped here.
    world.topForm = nullptr;
    world.openForms.clear();
}

// Without a value, "nohint" is a mark on the whole command and adds no assignment, unlike other
// names without a value, which do create a variable.
TEST_F(VariableCommandTest, SetVariablesNoHintItem) {
    auto marked = Parse<cSetVariablesCmd>(R"(<set_variables><item name="nohint"/></set_variables>)");
    EXPECT_TRUE(marked->IsNoHint());
    EXPECT_TRUE(marked->GetAssignments().empty());
    // With a value it is an ordinary variable.
    auto plain = Parse<cSetVariablesCmd>(R"(<set_variables><item name="nohint" arg="x"/></set_variables>)");
    EXPECT_FALSE(plain->IsNoHint());
    plain->Start();
    EXPECT_EQ(Var("nohint"), "x");
}

TEST_F(VariableCommandTest, SetVariablesTellsTheGameAboutMusicAndTheMap) {
    struct Case {
        const char* name;
        const char* arg;
        bool bound;
        int musicResumes;
        int diaryUpdates;
    };
    // The name must match as a whole after its leading "#" signs are taken off, so "##music"
    // counts and "musicbox" does not. Resuming music also needs an open location, while the diary
    // update does not. The map case compares the argument as written: "#t" has the value "true"
    // but triggers nothing.
    const Case kCases[] = {
        {"music", "1", true, 1, 0},
        {"##music", "1", true, 1, 0},
        {"music", "1", false, 0, 0},  // no location open
        {"musicbox", "1", true, 0, 0},
        {"global.map_enabled", "true", true, 0, 1},
        {"global.map_enabled", "true", false, 0, 1},
        {"global.map_enabled", "#t", true, 0, 0},  // "true" only through a variable
        {"global.map_enabled", "false", true, 0, 0},
    };
    Var("t") = "true";
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.arg);
        world.musicResumes = 0;
        world.diaryUpdates = 0;
        binding.host = c.bound ? &host : nullptr;
        auto command = Parse<cSetVariablesCmd>(std::string("<set_variables><item name=\"") + c.name +
                                               "\" arg=\"" + c.arg + "\"/></set_variables>");
        command->Start();
        EXPECT_EQ(world.musicResumes, c.musicResumes);
        EXPECT_EQ(world.diaryUpdates, c.diaryUpdates);
    }
}

// What matters is whether the location has a record at all. Without one, Start leaves the result
// as it was, neither clearing it nor reporting an error. The variable is therefore assigned only
// after the first Start, and the second one then replaces "earlier" with "rain".
TEST_F(VariableCommandTest, SwitchVariableKeepsItsLastAnswerWithoutRecord) {
    auto command = Parse<cSwitchVariableCmd>(R"(<switch_variable><item name="#weather"/></switch_variable>)");
    ASSERT_EQ(world.profile.FindLocationProfile("hall"), nullptr);
    command->SetResult("earlier");
    command->Start();
    EXPECT_EQ(command->GetResult(), "earlier");
    Var("weather") = "rain";
    command->Start();
    EXPECT_EQ(command->GetResult(), "rain");
}

TEST_F(VariableCommandTest, DescribeTexts) {
    struct Case {
        const char* xml;
        const char* text;
    };
    // Each listed item is followed by a comma, the last one included. Comparisons are printed
    // without spaces and without the "#" of a variable, so "#n >= 3" becomes "n>=3"; an assignment
    // drops it from the target but keeps it on the value. A condition without an operator ends in
    // "?".
    const Case kCases[] = {
        {R"(<event name="go"/>)", "event(go)"},
        {R"(<compare_variable result="true"><item name="#n &gt;= 3"/><item name="a==b"/></compare_variable>)",
         "result=true compare_variable(n>=3,a==b,)"},
        {R"(<compare_variable><item name="abc"/></compare_variable>)", "compare_variable(abc?,)"},
        {R"(<set_variables><item name="#a" arg="#b"/><item name="c" arg="1"/></set_variables>)",
         "set_variables(a=#b,c=1,)"},
        {R"(<set_variables/>)", "set_variables()"},
        {R"(<switch_variable><item name="#global.w"/></switch_variable>)", "switch_variable(#global.w)"},
        {R"(<state name="next"/>)", "state"},
    };
    for (const Case& c : kCases) {
        auto command = ParseAny(c.xml);
        ASSERT_NE(command, nullptr);
        std::string text;
        command->Describe(text);
        EXPECT_EQ(text, c.text) << c.xml;
    }
}

TEST(CommandTable, TheFactoryBuildsTheClassesUnderItsOwnKeywordTexts) {
    constexpr std::string_view kBuilt[] = {
        "compare_variable", "set_variables", "switch_variable", "delay", "event", "state", "thread", "call"};
    int found = 0;
    for (const char* keyword : cCommandFactory::GetKeywords()) {
        // The search compares contents, since kBuilt holds string views; the identity of the
        // pointers is checked separately below. Keywords outside the list are passed over.
        if (std::find(std::begin(kBuilt), std::end(kBuilt), keyword) == std::end(kBuilt))
            continue;
        ++found;
        std::unique_ptr<cCommand> command = cCommandFactory::Get()->Create(keyword);
        ASSERT_NE(command, nullptr) << keyword;
        EXPECT_EQ(dynamic_cast<cUnbuiltCommand*>(command.get()), nullptr) << keyword;
        // The same text, not an equal one: keywords compare by identity.
        EXPECT_EQ(static_cast<const void*>(command->GetKeyword()), static_cast<const void*>(keyword));
    }
    // Without this count, a keyword missing from the factory's table would simply never be visited
    // and the test would still pass.
    EXPECT_EQ(found, static_cast<int>(std::size(kBuilt)));
}

}  // namespace
