/*
 * Feeds small scripts to the script lint and checks which findings come back, for which file, line
 * and state. One table holds a script per kind of fault and expects one fault from each, while
 * other tests give sound scripts and expect silence. Findings are either faults or notes; Faults
 * and CountLintFaults leave the notes out. Two tests replace a command's creator in the shared
 * command factory and have to put the real one back before they assert. The last tests cover whole
 * folders, the printed form of a finding and the lookup of an element's line.
 */
#include "tools/script_runner/ScriptLint.h"

#include "engine/resources/Xml.h"
#include "game/commands/JourneyCmd.h"
#include "game/script/CommandFactory.h"
#include "game/script/UnbuiltCommand.h"
#include "tests/support/TempFolder.h"
#include "tools/script_runner/XmlElementLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Puts one formatted finding on each line, for the message of a failing check.
std::string Describe(const std::vector<sLintFinding>& findings) {
    std::string text;
    for (const sLintFinding& finding : findings)
        text += FormatLintFinding(finding) + "\n";
    return text;
}

// Each fixture holds exactly one fault; line and state say where it is found.
struct FindingCase {
    const char* what;
    const char* script;
    // Counted from 1; 0 when the text could not be parsed and so no element can be pointed at.
    int line;
    // For a missing "startup" this is the name of the state that was sought, although no such
    // state exists.
    const char* state;
    const char* message;  // a part of the finding's message
};

const FindingCase kFindingCases[] = {
    {"unknown keyword",
     "<script>\n<state name=\"startup\">\n<Click name=\"door\">\n<Show/>\n</Click>\n</state>\n</script>", 3,
     "startup", "unknown keyword \"Click\""},
    {"the state root is no keyword",
     "<script>\n<state name=\"startup\">\n<set_variables>\n<item name=\"a\" arg=\"1\"/>\n"
     "<state_declaration/>\n</set_variables>\n</state>\n</script>",
     5, "startup", "unknown keyword \"state_declaration\""},
    {"no startup", "<script>\n<state name=\"main\"/>\n</script>", 1, "startup", "no state \"startup\""},
    {"empty script", "<script/>", 1, "startup", "no state \"startup\""},
    {"state defined twice",
     "<script>\n<state name=\"startup\"/>\n<state name=\"main\"/>\n<state name=\"main\"/>\n</script>", 3,
     "main", "defined again at line 4"},
    {"call of a missing state",
     "<script>\n<state name=\"startup\">\n<call>\n<item name=\"nowhere\"/>\n</call>\n</state>\n</script>", 3,
     "startup", "\"call\" names the missing state \"nowhere\""},
    {"switch to a missing state",
     "<script>\n<state name=\"startup\">\n<state name=\"gone\"/>\n</state>\n</script>", 3, "startup",
     "\"state\" names the missing state \"gone\""},
    {"call cycle",
     "<script>\n<state name=\"startup\">\n<call><item name=\"a\"/></call>\n</state>\n"
     "<state name=\"a\">\n<call><item name=\"b\"/></call>\n</state>\n"
     "<state name=\"b\">\n<set_variables><item name=\"x\" arg=\"1\"/>\n<call><item name=\"a\"/></call>\n"
     "</set_variables>\n</state>\n</script>",
     10, "b", "call cycle \"a\" -> \"b\" -> \"a\""},
    {"a state calling itself",
     "<script>\n<state name=\"startup\">\n<call><item name=\"startup\"/></call>\n</state>\n</script>", 3,
     "startup", "call cycle \"startup\" -> \"startup\""},
    {"delay in on_run",
     "<script>\n<state name=\"startup\"/>\n<state name=\"on_run\">\n<set_variables>\n<item name=\"a\" "
     "arg=\"1\"/>\n"
     "<delay><item name=\"1\"/></delay>\n</set_variables>\n</state>\n</script>",
     6, "on_run", "\"delay\" can wait, but \"on_run\" must finish"},
    {"a wait reached through call",
     "<script>\n<state name=\"startup\"/>\n<state name=\"on_run\">\n<call><item "
     "name=\"w\"/></call>\n</state>\n"
     "<state name=\"w\">\n<game><item name=\"chess\"/></game>\n</state>\n</script>",
     7, "w", "\"game\" can wait, but \"on_run\" calls this state"},
    {"a waiting action in on_run",
     "<script>\n<state name=\"startup\"/>\n<state name=\"on_run\">\n"
     "<command><item name=\"play_movie\" arg=\"intro\"/></command>\n</state>\n</script>",
     4, "on_run", "\"command\" can wait"},
    {"the obtained-items form waits",
     "<script>\n<state name=\"startup\"/>\n<state name=\"on_run\">\n"
     "<addinventory><item name=\"form\"/><item name=\"key\"/></addinventory>\n</state>\n</script>",
     4, "on_run", "\"addinventory\" can wait"},
    {"call without a state", "<script>\n<state name=\"startup\">\n<call/>\n</state>\n</script>", 3, "startup",
     "\"call\" needs an item naming the state"},
    {"state without a name", "<script>\n<state name=\"startup\">\n<state/>\n</state>\n</script>", 3,
     "startup", "\"state\" needs its \"name\" attribute"},
    {"event without a name", "<script>\n<state name=\"startup\">\n<event result=\"x\"/>\n</state>\n</script>",
     3, "startup", "\"event\" needs its \"name\" attribute"},
    {"thread without a mode",
     "<script>\n<state name=\"startup\">\n<thread><item name=\"go\" "
     "arg=\"cat\"/></thread>\n</state>\n</script>",
     3, "startup", "\"thread\" needs an item named \"run\", \"kill\" or \"is_working\""},
    {"thread kill without a name",
     "<script>\n<state name=\"startup\">\n<thread>\n<item name=\"kill\"/>\n</thread>\n</state>\n</script>", 3,
     "startup", "\"thread\" with \"kill\" needs the thread's name"},
    {"thread is_working without a name",
     "<script>\n<state name=\"startup\">\n<thread><item name=\"is_working\" "
     "arg=\"\"/></thread>\n</state>\n</script>",
     3, "startup", "\"thread\" with \"is_working\" needs the thread's name"},
    {"condition without operator",
     "<script>\n<state name=\"startup\">\n<compare_variable>\n<item name=\"#a == 1\"/>\n<item name=\"#b "
     "3\"/>\n"
     "</compare_variable>\n</state>\n</script>",
     5, "startup", "the condition \"#b 3\" of \"compare_variable\" has no operator"},
    {"condition with a wrong operator",
     "<script>\n<state name=\"startup\">\n<compare_variable><item name=\"#a =&gt; 3\"/></compare_variable>\n"
     "</state>\n</script>",
     3, "startup", "the condition \"#a => 3\""},
    {"compare without condition",
     "<script>\n<state name=\"startup\">\n<compare_variable/>\n</state>\n</script>", 3, "startup",
     "\"compare_variable\" has no condition"},
    {"assignment without a variable",
     "<script>\n<state name=\"startup\">\n<set_variables>\n<item "
     "arg=\"1\"/>\n</set_variables>\n</state>\n</script>",
     4, "startup", "an item of \"set_variables\" has no \"name\""},
    {"set_variables without items",
     "<script>\n<state name=\"startup\">\n<set_variables/>\n</state>\n</script>", 3, "startup",
     "\"set_variables\" has no item"},
    {"switch without a variable",
     "<script>\n<state name=\"startup\">\n<switch_variable/>\n</state>\n</script>", 3, "startup",
     "\"switch_variable\" needs an item naming the variable"},
    {"not a document", "<script>\n<state name=\"startup\">\n</script>", 0, "(document)",
     "not a well-formed script document"},
    {"an action that is none",
     "<script>\n<state name=\"startup\">\n<command><item "
     "name=\"show_pannel\"/></command>\n</state>\n</script>",
     3, "startup", "\"command\" names no action \"show_pannel\""},
    {"a write for a place the folder does not have",
     "<script>\n<state name=\"startup\">\n<set_variables>\n<item name=\"gardn.gate\" arg=\"1\"/>\n"
     "</set_variables>\n</state>\n</script>",
     3, "startup", "the variable \"gardn.gate\" starts with \"gardn\", which is no place"},
    {"a read of such a variable",
     "<script>\n<state name=\"startup\">\n<compare_variable><item name=\"#nowhere.x == "
     "1\"/></compare_variable>\n"
     "</state>\n</script>",
     3, "startup", "the variable \"nowhere.x\""},
    {"a counter of such a variable",
     "<script>\n<state name=\"startup\">\n<command><item name=\"inc\" v=\"nowhere.n\"/></command>\n"
     "</state>\n</script>",
     3, "startup", "the variable \"nowhere.n\""},
    {"a close-up of the script's own location",
     "<script>\n<state name=\"startup\">\n<sublocation><item name=\"s\"/><item "
     "name=\"no_fade\"/></sublocation>\n</state>\n</script>",
     3, "startup", "\"sublocation\" opens \"s\", the location of this script, as its own close-up"},
};

// The faults among the findings; notes of stand-ins left out.
std::vector<sLintFinding> Faults(const std::vector<sLintFinding>& findings) {
    // Copies the findings that are not notes and keeps their order, so an index into the result
    // still follows the lint's order.
    std::vector<sLintFinding> faults;
    for (const sLintFinding& finding : findings)
        if (!finding.note)
            faults.push_back(finding);
    return faults;
}

TEST(ScriptLintTest, EachFaultGivesItsOneFinding) {
    for (const FindingCase& c : kFindingCases) {
        std::vector<sLintFinding> all;
        // The file name matters to the lint: "s.xml" makes the script's own location "s", which
        // the case of a script opening itself as a close-up relies on. No places are passed, so
        // "gardn" and "nowhere" are unknown.
        LintScript(c.script, "s.xml", all);
        // The waiting actions of "command" are stand-ins too, which a note says.
        const std::vector<sLintFinding> findings = Faults(all);
        // The lint's own count has to agree with the filter above, whatever notes are mixed in.
        EXPECT_EQ(CountLintFaults(all), findings.size()) << c.what;
        // The checks below read the first element, so a wrong count has to stop here; that ends
        // the whole test and leaves the later cases of the table unchecked.
        ASSERT_EQ(findings.size(), 1u) << c.what << "\n" << Describe(findings);
        EXPECT_EQ(findings[0].file, "s.xml") << c.what;
        EXPECT_EQ(findings[0].line, c.line) << c.what << ": " << findings[0].message;
        EXPECT_EQ(findings[0].state, c.state) << c.what;
        EXPECT_NE(findings[0].message.find(c.message), std::string::npos)
            << c.what << ": " << findings[0].message;
    }
}

// A chain of calls thousands of states long, reached from "on_run" and
// closed into a cycle at its end, is walked without running out of stack.
TEST(ScriptLintTest, ALongCallChainIsWalkedWithoutRecursion) {
    // Large enough that one nested function call per state would risk exhausting the stack.
    constexpr int kStates = 10000;
    std::string script =
        "<script>\n<state name=\"startup\"/>\n<state name=\"on_run\"><call><item "
        "name=\"s0\"/></call></state>\n";
    for (int i = 0; i < kStates; ++i) {
        // The remainder closes the ring: state 9999 calls (9999 + 1) % 10000 = 0, that is "s0".
        const std::string next = "s" + std::to_string((i + 1) % kStates);
        // Only the last state gets a delay, so the wait is found only if the walk from "on_run"
        // gets through the whole chain.
        script += "<state name=\"s" + std::to_string(i) + "\">" +
                  (i + 1 == kStates ? "<delay><item name=\"1\"/></delay>" : "") + "<call><item name=\"" +
                  next + "\"/></call></state>\n";
    }
    script += "</script>";
    std::vector<sLintFinding> findings;
    LintScript(script, "s.xml", findings);
    // One finding for the cycle and one for the wait, with no repeats for the states between. The
    // output is cut to 2000 characters because a cycle message may spell out thousands of state
    // names.
    ASSERT_EQ(findings.size(), 2u) << Describe(findings).substr(0, 2000);
    EXPECT_NE(findings[0].message.find("call cycle \"s0\" -> \"s1\""), std::string::npos);
    // The cycle is reported where it closes, in "s9999", not where the walk entered it.
    EXPECT_EQ(findings[0].state, "s" + std::to_string(kStates - 1));
    // The delay stands before the call in the text, yet its finding comes second: the cycle is
    // expected first.
    EXPECT_NE(findings[1].message.find("\"delay\" can wait, but \"on_run\" calls this state"),
              std::string::npos);
    EXPECT_EQ(findings[1].state, "s" + std::to_string(kStates - 1));
}

TEST(ScriptLintTest, SoundScriptsGiveNoFinding) {
    // These mark the borders of the rules in the fault table. An assignment may lack its "arg", as
    // "nohint" does, but not its name. An operator needs no spaces around it, and the left side
    // needs no "#". In "on_run", "addinventory" with a plain item does not wait, unlike the one
    // with "form". In the last script no state "x" exists, so the call must go by its second,
    // empty item; a state directly under the root may be unnamed, while one used as a command may
    // not.
    const char* const kScripts[] = {
        // Every parameter in place; on_run calls a state that finishes at once.
        "<?xml version=\"1.0\"?>\n<script>\n<state name=\"startup\">\n"
        "<switch_variable><item name=\"#starts\"/>\n"
        "<set_variables><item name=\"starts\" arg=\"1\"/><item name=\"nohint\"/><state "
        "name=\"main\"/></set_variables>\n"
        "</switch_variable>\n</state>\n"
        "<state name=\"on_run\"><call><item name=\"look\"/></call></state>\n"
        "<state name=\"look\"><compare_variable><item name=\"#a&gt;=3\"/><item name=\"b != c\"/>\n"
        "<event result=\"true\" name=\"seen\"/></compare_variable></state>\n"
        "<state name=\"main\">\n<thread><item name=\"run\" arg=\"cat\"/><delay><item "
        "name=\"2\"/></delay></thread>\n"
        "<thread><item name=\"kill\" arg=\"cat\"/></thread>\n"
        "<thread><item name=\"is_working\" arg=\"cat\"/><call><item name=\"look\"/></call></thread>\n"
        "</state>\n</script>\n",
        // Two calls of one state are no cycle; a wait below "state" in on_run never runs.
        "<script>\n<state name=\"startup\"><call><item name=\"a\"/></call><call><item "
        "name=\"a\"/></call></state>\n"
        "<state name=\"a\"/>\n"
        "<state name=\"on_run\"><state name=\"a\"><delay><item name=\"1\"/></delay></state>\n"
        "<addinventory><item name=\"key\"/></addinventory><click><show "
        "result=\"x\"/></click></state>\n</script>",
        // An unnamed state is reachable by the empty name.
        ("<script>\n<state name=\"startup\"><call><item name=\"x\"/><item "
         "name=\"\"/></call></state>\n<state/>\n</script>"),
    };
    for (const char* script : kScripts) {
        std::vector<sLintFinding> findings;
        LintScript(script, "s.xml", findings);
        // Notes count here too, so these scripts may use only commands that give none.
        EXPECT_TRUE(findings.empty()) << script << "\n" << Describe(findings);
    }
}

// A command class that refuses an item named "bad", standing in for the
// classes that check their items while parsing.
class cRefusingCommand : public cUnbuiltCommand {
public:
    explicit cRefusingCommand(const char* keyword) : cUnbuiltCommand(keyword) {}
    // Returning false refuses the item. An item without a "name" reads as the empty string and is
    // accepted.
    bool ParseItem(const cXmlNode& item) override { return GetXmlAttribute(&item, "name", "") != "bad"; }
};

TEST(ScriptLintTest, ARefusedCommandIsNamedInnermostFirst) {
    const auto keywords = cCommandFactory::GetKeywords();
    // Comparing with a string_view matches the characters, not the pointers. The result is
    // dereferenced without a check against the end, so "journey" has to be among the factory's
    // keywords.
    const char* journey = *std::find(keywords.begin(), keywords.end(), std::string_view("journey"));
    // The factory is shared by the whole test program, so this replacement affects every lint
    // until the real class is registered again.
    cCommandFactory::Get()->Register(journey,
                                     [journey] { return std::make_unique<cRefusingCommand>(journey); });
    std::vector<sLintFinding> findings;
    LintScript(
        "<script>\n<state name=\"startup\">\n<journey><item name=\"good\"/>\n<journey>\n<item "
        "name=\"bad\"/>\n"
        "</journey>\n</journey>\n</state>\n</script>",
        "s.xml", findings);
    // Put back before the first assertion: a failing ASSERT returns from the test at once and
    // would leave the refusing class in place for the tests that follow.
    cCommandFactory::Get()->Register(journey, [] { return std::make_unique<cJourneyCmd>(); });
    // The refusing class is a stand-in too, which a note says for each element.
    const std::vector<sLintFinding> faults = Faults(findings);
    ASSERT_EQ(faults.size(), 1u) << Describe(findings);
    EXPECT_EQ(faults[0].line, 4);
    EXPECT_NE(faults[0].message.find("\"journey\" does not parse"), std::string::npos) << faults[0].message;
}

TEST(ScriptLintTest, StandInsAreNotedWithoutFailing) {
    struct Case {
        const char* command;
        const char* named;  // "" when the command is built
    };
    // Each action sits in "startup" of an otherwise sound script, so any finding comes from the
    // action itself. The "call" action names the very state it runs in and still gives no cycle.
    const Case kCases[] = {
        {R"(<command><item name="fake_window" t="note"/></command>)", ""},
        {R"(<command><item name="comics" p="intro"/></command>)", ""},
        {R"(<command><item name="play_movie" m="intro"/></command>)", ""},
        {R"(<special><item name="ask_need_help"/></special>)", ""},
        {R"(<special><item name="help" p="d" i="1"/></special>)", ""},
        {R"(<command><item name="inc" v="n"/></command>)", ""},
        {R"(<command><item name="call" s="startup"/></command>)", ""},
        {R"(<command><item name="finish_game"/></command>)", ""},
    };
    for (const Case& c : kCases) {
        std::vector<sLintFinding> findings;
        // The fragment is wrapped in a "startup" state because a script without one would add a
        // fault of its own.
        LintScript(std::string("<script><state name=\"startup\">") + c.command + "</state></script>", "s.xml",
                   findings);
        // A note must not raise the fault count, which is kept apart from the number of findings.
        EXPECT_EQ(CountLintFaults(findings), 0u) << c.command << "\n" << Describe(findings);
        if (*c.named == '\0') {
            EXPECT_TRUE(findings.empty()) << c.command << "\n" << Describe(findings);
            continue;
        }
        ASSERT_EQ(findings.size(), 1u) << c.command;
        EXPECT_TRUE(findings[0].note);
        EXPECT_NE(
            FormatLintFinding(findings[0]).find("note: " + std::string(c.named) + " is only a stand-in"),
            std::string::npos)
            << FormatLintFinding(findings[0]);
    }

    // A keyword without its class is a stand-in as a whole.
    const auto keywords = cCommandFactory::GetKeywords();
    const char* journey = *std::find(keywords.begin(), keywords.end(), std::string_view("journey"));
    // Registers the bare cUnbuiltCommand under the keyword, which is what the lint is to recognise
    // and note.
    cCommandFactory::Get()->Register(journey,
                                     [journey] { return std::make_unique<cUnbuiltCommand>(journey); });
    std::vector<sLintFinding> findings;
    LintScript(R"(<script><state name="startup"><journey><item name="x"/></journey></state></script>)",
               "s.xml", findings);
    // The real class returns before the assertions, so a failure below cannot leak the replacement
    // into other tests.
    cCommandFactory::Get()->Register(journey, [] { return std::make_unique<cJourneyCmd>(); });
    ASSERT_EQ(findings.size(), 1u) << Describe(findings);
    EXPECT_TRUE(findings[0].note);
    EXPECT_NE(findings[0].message.find("\"journey\" is only a stand-in"), std::string::npos)
        << findings[0].message;
}

TEST(ScriptLintTest, VariablesOfPlacesAndScopesAreNoFault) {
    // The part before the first dot decides. "garden" is known only if it is passed as a place,
    // "s" is the script's own location, and "global", "parent", "gpanel", "locations_map" and
    // "toyvault" are accepted without being passed. "plain" and "key#2" have no dot and so name no
    // place at all.
    const std::string script = R"(<script><state name="startup">
        <set_variables><item name="garden.gate" arg="#global.key"/><item name="#s.own" arg="1"/>
          <item name="parent.lamp" arg="#gpanel.x"/><item name="locations_map.hall" arg="#toyvault.y"/>
          <item name="plain" arg="#plain_too"/><item name="key#2" arg="1"/></set_variables>
        <command><item name="output" o="sign" v="#garden.gate"/></command>
      </state></script>)";
    std::vector<sLintFinding> findings;
    // This overload takes the names of the known places.
    LintScript(script, "s.xml", {"garden"}, findings);
    EXPECT_TRUE(findings.empty()) << Describe(findings);
    // Without the garden among the places, both of its paths are faults.
    findings.clear();
    // The list was cleared first because EXPECT lets the test go on, and leftovers of a failed
    // first lint would spoil this count. The two faults are the assignment to "garden.gate" and
    // the "v" of the output action.
    LintScript(script, "s.xml", findings);
    EXPECT_EQ(CountLintFaults(findings), 2u) << Describe(findings);
}

TEST(ScriptLintTest, FindingsAreFormattedWithFileLineAndState) {
    EXPECT_EQ(FormatLintFinding({"a/hall.xml", 12, "main", "m"}), "a/hall.xml:12: main: m");
    EXPECT_EQ(FormatLintFinding({"hall.xml", 0, "startup", "m"}), "hall.xml: startup: m");
    // An empty state name is printed as a pair of quotes, which keeps the field visible.
    EXPECT_EQ(FormatLintFinding({"hall.xml", 3, "", "m"}), "hall.xml:3: \"\": m");
}

TEST(ScriptLintTest, TheFolderLintReadsEveryScriptInNameOrder) {
    cTempFolder folder;
    // Written before "a.xml" so that the order of creation differs from the order of names
    // expected below.
    folder.WriteFile("b.xml", "<script>\n<state name=\"main\"/>\n</script>");
    folder.WriteFile("a.xml", "<script>\n<state name=\"startup\">\n<Show/>\n</state>\n</script>");
    // This file and the one in the subfolder would both give faults if they were linted, so the
    // count of two shows that other extensions and subfolders are passed over.
    folder.WriteFile("notes.txt", "<Show/>");
    folder.WriteFile("sub/c.xml", "<Show/>");
    std::vector<sLintFinding> findings;
    std::string error;
    ASSERT_TRUE(LintScriptFolder(folder.Path(), findings, error)) << error;
    ASSERT_EQ(findings.size(), 2u) << Describe(findings);
    // The finding carries the path with its folder, not the bare file name.
    EXPECT_EQ(findings[0].file, folder / "a.xml");
    EXPECT_EQ(findings[0].line, 3);
    EXPECT_EQ(findings[1].file, folder / "b.xml");
    // "b.xml" defines only "main", so its one finding is the missing "startup".
    EXPECT_EQ(findings[1].state, "startup");

    // A folder that cannot be read is a failure with a message, not an empty list of findings.
    EXPECT_FALSE(LintScriptFolder(folder / "missing", findings, error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

TEST(ScriptLintTest, TheFolderLintTakesEachScriptAsAPlaceForTheOthers) {
    cTempFolder folder;
    folder.WriteFile("garden.xml", "<script>\n<state name=\"startup\"/>\n</script>");
    // Both assignments share one command, and only the place differs: "garden" matches the script
    // "garden.xml" without its extension, "gardn" matches none.
    folder.WriteFile("hall.xml",
                     "<script>\n<state name=\"startup\">\n<set_variables><item name=\"garden.gate\" "
                     "arg=\"1\"/><item name=\"gardn.gate\" arg=\"1\"/></set_variables>\n</state>\n</script>");
    std::vector<sLintFinding> findings;
    std::string error;
    ASSERT_TRUE(LintScriptFolder(folder.Path(), findings, error)) << error;
    // Only the misspelt place is a fault: "garden" is a script of the folder.
    ASSERT_EQ(findings.size(), 1u) << Describe(findings);
    EXPECT_EQ(findings[0].file, folder / "hall.xml");
    EXPECT_NE(findings[0].message.find("\"gardn.gate\""), std::string::npos) << findings[0].message;
}

TEST(XmlElementLinesTest, TagsInCommentsAndValuesDoNotShiftTheLines) {
    const std::string text =
        "<?xml version=\"1.0\"?>\n"
        "<!-- <state name=\"old\"> -->\n"
        "<script>\n"
        "  <state\n"
        "     name=\"a > b\"\n"
        "     result=\"</x> <y>\">\n"
        "    text <!--\n"
        "    <delay/> -->\n"
        "    <delay/><call>\n"
        "    </call>\n"
        "  </state>\n"
        "</script>\n";
    cXmlDocument document;
    ASSERT_TRUE(document.LoadFromMemory(text.data(), text.size(), "t"));
    // The lines come from the text and are looked up by node, so the text has to be the very one
    // the document was parsed from.
    const cXmlElementLines lines(text, document.GetRoot());
    const cXmlNode* state = document.GetRoot().GetFirstChild();
    ASSERT_NE(state, nullptr);
    const cXmlNode* delay = state->GetFirstChild();
    ASSERT_NE(delay, nullptr);
    EXPECT_EQ(lines.GetLine(&document.GetRoot()), 3);
    EXPECT_EQ(lines.GetLine(state), 4);
    EXPECT_EQ(lines.GetLine(delay), 9);
    EXPECT_EQ(lines.GetLine(delay->GetNext()), 9);
    // A null node gives 0, the same value that makes a formatted finding leave its line out.
    EXPECT_EQ(lines.GetLine(nullptr), 0);
}

}  // namespace
