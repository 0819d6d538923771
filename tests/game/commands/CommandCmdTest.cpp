// "command" and "special": how an item is read into an action, what the
// built actions ask of the inventory and cursor roles and the location record, what they
// answer, how a missing action behaves, and what each reports to the hint
// search.

#include "CommandTestSupport.h"
#include "FakePanelParts.h"

#include "game/commands/CommandCmd.h"
#include "game/state/LocationRecord.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using CommandCmdTest = CommandFixture;

std::unique_ptr<cCommandCmd> AsCommand(std::unique_ptr<cCommand> command) {
    return std::unique_ptr<cCommandCmd>(dynamic_cast<cCommandCmd*>(command.release()));
}

TEST_F(CommandCmdTest, ItemsAreReadIntoTheActionAndItsArguments) {
    struct Case {
        const char* items;
        eCommandAction action;
        std::vector<std::string> arguments;
        eHintKind hintKind;
        const char* cursor;
        bool transparent;
    };
    const Case kCases[] = {
        {R"(<item name="event" arg="woken" where="cat"/>)",
         eCommandAction::Event,
         {"woken", "cat"},
         eHintKind::None,
         "",
         false},
        {R"(<item name="show_panel"/>)", eCommandAction::ShowPanel, {}, eHintKind::None, "", true},
        {R"(<item name="mouse_over" a="lamp"/>)",
         eCommandAction::MouseOver,
         {"lamp"},
         eHintKind::None,
         "",
         true},
        {R"(<item name="cursor" arg="up"/>)", eCommandAction::Cursor, {"up"}, eHintKind::None, "up", false},
        {R"(<item name="hint"/>)", eCommandAction::Hint, {}, eHintKind::Custom, "", false},
        {R"(<item name="hint" k="kp"/>)", eCommandAction::Hint, {"kp"}, eHintKind::OpenSubLocAny, "", false},
        {R"(<item name="hint" k="location" t="door"/>)",
         eCommandAction::Hint,
         {"location", "door"},
         eHintKind::SwitchLocation,
         "",
         false},
        {R"(<item name="hint" k="other"/>)", eCommandAction::Hint, {"other"}, eHintKind::Custom, "", false},
        {R"(<item name="no_such_action" x="1"/>)",
         eCommandAction::Unknown,
         {"1"},
         eHintKind::None,
         "",
         false},
        {R"(<item x="1"/>)", eCommandAction::Unknown, {"1"}, eHintKind::None, "", false},
        // A later item replaces the whole action.
        {R"(<item name="cursor" arg="up"/><item name="combine" a="can" b="spout"/>)",
         eCommandAction::Combine,
         {"can", "spout"},
         eHintKind::None,
         "",
         false},
    };
    for (const Case& c : kCases) {
        auto command = AsCommand(ParseAny(std::string("<command>") + c.items + "</command>"));
        ASSERT_NE(command, nullptr) << c.items;
        EXPECT_EQ(command->GetActionKind(), c.action) << c.items;
        std::vector<std::string> arguments;
        for (const auto& argument : command->GetArguments())
            arguments.push_back(argument.second);
        EXPECT_EQ(arguments, c.arguments) << c.items;
        EXPECT_EQ(command->GetHintKind(), c.hintKind) << c.items;
        EXPECT_EQ(command->IsCursorAction(), std::string(c.cursor) == "up") << c.items;
        EXPECT_EQ(command->GetCursorName(), c.cursor) << c.items;
        EXPECT_EQ(command->IsHintTransparent(), c.transparent) << c.items;
    }
}

TEST_F(CommandCmdTest, ClickReadsItsCountAndWindow) {
    auto command = AsCommand(ParseAny(R"(<command><item name="click" o="bell" n="3" s="0.5"/></command>)"));
    EXPECT_EQ(command->GetClicksNeeded(), 3);
    EXPECT_FLOAT_EQ(command->GetClickWindow(), 0.5f);
}

TEST_F(CommandCmdTest, CombineHandsOverEveryArgumentInOrderResultFirst) {
    cFakePanelParts panel;
    auto command = ParseAny(
        R"(<command><item name="combine" into="oilcan" a="oilcan_body" b="oilcan_spout" c="oilcan_handle"/></command>)");
    command->Start();
    EXPECT_EQ(command->Update(), eCommandCode::Done);
    const std::vector<std::vector<std::string>> expected{
        {"oilcan", "oilcan_body", "oilcan_spout", "oilcan_handle"}};
    EXPECT_EQ(panel.combined, expected);
}

TEST_F(CommandCmdTest, CombiningNothingIsAScriptErrorThatCombinesNothing) {
    cFakePanelParts panel;
    cLogCapture log;
    auto command = ParseAny(R"(<command><item name="combine"/></command>)");
    command->Start();
    EXPECT_EQ(command->Update(), eCommandCode::NotExecuted);
    EXPECT_TRUE(panel.combined.empty());
    EXPECT_EQ(log.ErrorCount(), 1);
}

TEST_F(CommandCmdTest, UpdateActionsAndWhatTheyAnswer) {
    struct Case {
        const char* item;
        eCommandCode code;
        int keeps;
        int resets;
        std::vector<bool> systemCursor;
    };
    const Case kCases[] = {
        {R"(<item name="dont_drop"/>)", eCommandCode::Done, 1, 0, {}},
        {R"(<item name="select"/>)", eCommandCode::NotExecuted, 0, 1, {}},
        {R"(<item name="enable_mouse" a="false"/>)", eCommandCode::Done, 0, 0, {false}},
        {R"(<item name="enable_mouse" a="true"/>)", eCommandCode::Done, 0, 0, {true}},
        {R"(<item name="enable_mouse" a="maybe"/>)", eCommandCode::Done, 0, 0, {}},
        {R"(<item name="enable_mouse"/>)", eCommandCode::NotExecuted, 0, 0, {}},
        {R"(<item name="show_panel"/>)", eCommandCode::Done, 0, 0, {}},
        {R"(<item name="cursor" a="up"/>)", eCommandCode::Done, 0, 0, {}},
        {R"(<item name="mouse_leave"/>)", eCommandCode::NotExecuted, 0, 0, {}},
        {R"(<item name="no_such_action"/>)", eCommandCode::NotExecuted, 0, 0, {}},
    };
    for (const Case& c : kCases) {
        cFakePanelParts panel;
        auto command = ParseAny(std::string("<command>") + c.item + "</command>");
        command->Start();
        EXPECT_EQ(command->Update(), c.code) << c.item;
        EXPECT_EQ(panel.keeps, c.keeps) << c.item;
        EXPECT_EQ(panel.resets, c.resets) << c.item;
        EXPECT_EQ(panel.systemCursor, c.systemCursor) << c.item;
    }
}

TEST_F(CommandCmdTest, EventWithoutAnObjectGoesToTheScriptsLocation) {
    Record();
    auto command = ParseAny(R"(<command><item name="event" arg="cat_woken"/></command>)");
    command->Start();
    EXPECT_EQ(command->Update(), eCommandCode::Done);
    EXPECT_TRUE(Record().HasEvent("cat_woken"));
}

TEST_F(CommandCmdTest, AMissingActionIsLoggedOnceAndNotExecuted) {
    cLogCapture log;
    auto command = ParseAny(R"(<command><item name="play_movie" a="intro"/></command>)");
    for (int pass = 0; pass < 3; ++pass) {
        command->Start();
        EXPECT_EQ(command->Update(), eCommandCode::NotExecuted);
    }
    int mentions = 0;
    for (const std::string& line : log.Lines())
        mentions += line.find("command action \"play_movie\" in location 'hall' is not available") !=
                    std::string::npos;
    EXPECT_EQ(mentions, 1);

    cLogCapture quiet;
    auto unknown = ParseAny(R"(<command><item name="no_such_action"/></command>)");
    unknown->Start();
    EXPECT_EQ(unknown->Update(), eCommandCode::NotExecuted);
    EXPECT_TRUE(quiet.Lines().empty());
}

TEST_F(CommandCmdTest, SpecialWarnsOncePerCommandAndActsAsCommand) {
    cFakePanelParts panel;
    cLogCapture log;
    // A command that is not executed starts again in every pass.
    auto command = ParseAny(R"(<special><item name="dont_drop"/></special>)");
    auto other = ParseAny(R"(<special><item name="select"/></special>)");
    EXPECT_STREQ(command->GetKeyword(), "special");
    for (int pass = 0; pass < 3; ++pass) {
        command->Start();
        EXPECT_EQ(command->Update(), eCommandCode::Done);
        other->Start();
        EXPECT_EQ(other->Update(), eCommandCode::NotExecuted);
    }
    EXPECT_EQ(panel.keeps, 3);
    int warnings = 0;
    for (const std::string& line : log.Lines())
        warnings += line.find("Spec command is deprecated, use Command instead") != std::string::npos;
    EXPECT_EQ(warnings, 2);
}

TEST_F(CommandCmdTest, AHintWithATargetNeverRunsItsChildren) {
    struct Case {
        const char* item;
        const char* ran;
    };
    const Case kCases[] = {
        {R"(<item name="hint" k="use" t="door"/>)", ""},
        {R"(<item name="hint" k="use"/>)", "1"},
    };
    for (const Case& c : kCases) {
        Var("ran").clear();
        auto command = ParseAny(std::string("<command>") + c.item +
                                R"(<set_variables><item name="ran" arg="1"/></set_variables></command>)");
        command->RunStep();
        EXPECT_EQ(Var("ran"), c.ran) << c.item;
    }
}

// The kinds of the nodes a command reports, depth first, "(" and ")" around
// each node's children.
std::string Shape(const cHintNode& node) {
    std::string text;
    for (const cHintNode& child : node.GetChildren()) {
        text += GetHintKindName(child.m_kind);
        if (!child.m_target.empty())
            text += ":" + child.m_target;
        if (child.GetChildCount() > 0)
            text += "(" + Shape(child) + ")";
        text += " ";
    }
    return text;
}

TEST_F(CommandCmdTest, HintReportsFollowTheAction) {
    struct Case {
        const char* item;
        const char* shape;
    };
    // Each command holds one "show", which reports an action node.
    const Case kCases[] = {
        {R"(<item name="combine" a="can" b="spout"/>)", "hlAction(hlAction ) "},
        {R"(<item name="event" a="woken"/>)", "hlAction(hlAction ) "},
        {R"(<item name="show_panel"/>)", "hlAction "},
        {R"(<item name="stop_hint"/>)", "hlAction "},
        {R"(<item name="cursor" a="up"/>)", "hlCursor:up hlAction "},
        {R"(<item name="hint"/>)", "hlCustom(hlAction(hlAction ) ) "},
        {R"(<item name="hint" k="use" t="door"/>)", "hlUse:door(hlAction(hlAction ) ) "},
        {R"(<item name="take" a="vase"/>)", "hlTakeAndApply:vase(hlAction ) "},
    };
    for (const Case& c : kCases) {
        cFakePanelParts panel;
        auto command =
            ParseAny(std::string("<command>") + c.item + R"(<show><item name="door"/></show></command>)");
        cHintNode hints;
        ClearHintSearchContext();
        command->CollectHints(hints);
        EXPECT_EQ(Shape(hints), c.shape) << c.item;
    }
}

}  // namespace
