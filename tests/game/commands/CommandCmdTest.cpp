// "command" and "special": how an item is read into an action, what the
// built actions ask of the inventory and cursor roles and the location record, what they
// answer, how a missing action behaves, and what each reports to the hint
// search.

#include "CommandTestSupport.h"
#include "FakePanelParts.h"

#include "game/commands/CommandCmd.h"
#include "engine/app/BuildInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "game/logic/Overlay.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/state/GameProfile.h"
#include "game/state/LocationRecord.h"
#include "tests/engine/scene/BoxHitShape.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

using CommandCmdTest = CommandFixture;

// Declared ahead of its definition because the mouse_check test uses it further up.
std::string Shape(const cHintNode& node);

// Gives a parsed command back as the class whose getters the tests read. The result is null when
// the command is of another class, which the item test checks before it uses the pointer.
std::unique_ptr<cCommandCmd> AsCommand(std::unique_ptr<cCommand> command) {
    return std::unique_ptr<cCommandCmd>(dynamic_cast<cCommandCmd*>(command.release()));
}

// Attributes other than the name become arguments in the order they are written, whatever they are
// called: arg="woken" where="cat" reads as woken, cat. An item without a name, or with an unknown
// one, still keeps its arguments but has the action Unknown.
TEST_F(CommandCmdTest, ItemsAreReadIntoTheActionAndItsArguments) {
    struct Case {
        const char* items;
        eCommandAction action;
        std::vector<std::string> arguments;
        // Only "hint" gives a kind other than None here. Its first argument chooses the kind: "kp"
        // gives OpenSubLocAny and "location" gives SwitchLocation, while an absent or unrecognised
        // one such as "other" falls back to Custom.
        eHintKind hintKind;
        // The cursor a "cursor" action names, empty for the other actions. In the last row the
        // earlier cursor item leaves no trace once combine has replaced it.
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
        // An argument is a pair. Only the second half, the value, is compared, together with its
        // position.
        for (const auto& argument : command->GetArguments())
            arguments.push_back(argument.second);
        EXPECT_EQ(arguments, c.arguments) << c.items;
        EXPECT_EQ(command->GetHintKind(), c.hintKind) << c.items;
        // The cursor column serves two checks: the rows that expect "up" are the ones that must
        // count as cursor actions, and the rest must not.
        EXPECT_EQ(command->IsCursorAction(), std::string(c.cursor) == "up") << c.items;
        EXPECT_EQ(command->GetCursorName(), c.cursor) << c.items;
        EXPECT_EQ(command->IsHintTransparent(), c.transparent) << c.items;
    }
}

// n is the number of presses and s the longest allowed time between them. How the two work
// together is checked frame by frame in the click test further down.
TEST_F(CommandCmdTest, ClickReadsItsCountAndWindow) {
    auto command = AsCommand(ParseAny(R"(<command><item name="click" o="bell" n="3" s="0.5"/></command>)"));
    EXPECT_EQ(command->GetClicksNeeded(), 3);
    EXPECT_FLOAT_EQ(command->GetClickWindow(), 0.5f);
}

// The first argument names the item to be made and the rest are its parts. The list must reach the
// panel unsorted and complete, because only the position tells the result from the parts.
TEST_F(CommandCmdTest, CombineHandsOverEveryArgumentInOrderResultFirst) {
    cFakePanelParts panel;
    auto command = ParseAny(
        R"(<command><item name="combine" into="oilcan" a="oilcan_body" b="oilcan_spout" c="oilcan_handle"/></command>)");
    command->Start();
    EXPECT_EQ(command->Update(), eCommandCode::Done);
    // The fake keeps one inner list per combine request, so a single inner list also means the
    // panel was asked once.
    const std::vector<std::vector<std::string>> expected{
        {"oilcan", "oilcan_body", "oilcan_spout", "oilcan_handle"}};
    EXPECT_EQ(panel.combined, expected);
}

// combine needs at least one argument. With none, the command must stop before it reaches the
// panel, so the fake's list stays empty and the one error is the only effect.
TEST_F(CommandCmdTest, CombiningNothingIsAScriptErrorThatCombinesNothing) {
    cFakePanelParts panel;
    cLogCapture log;
    auto command = ParseAny(R"(<command><item name="combine"/></command>)");
    command->Start();
    EXPECT_EQ(command->Update(), eCommandCode::NotExecuted);
    EXPECT_TRUE(panel.combined.empty());
    EXPECT_EQ(log.ErrorCount(), 1);
}

// The script runner may start a command that was not executed again and again, so an error logged
// on each start would flood the log. Three passes over one command must leave a single line.
TEST_F(CommandCmdTest, MissingArgumentsAreLoggedOncePerCommand) {
    // Start-time and update-time actions alike: the next passes stay quiet.
    for (const char* item : {R"(<item name="event"/>)", R"(<item name="inc"/>)", R"(<item name="click"/>)",
                             R"(<item name="set_var" o="sign" p="text"/>)"}) {
        // Created inside the loop so that each item is counted from zero.
        cLogCapture log;
        auto command = ParseAny(std::string("<command>") + item + "</command>");
        for (int pass = 0; pass < 3; ++pass) {
            command->Start();
            EXPECT_EQ(command->Update(), eCommandCode::NotExecuted) << item;
        }
        EXPECT_EQ(log.ErrorCount(), 1) << item;
    }
}

// Runs each action once against a fresh fake and compares the answer with what was asked of the
// panel. The answer matters to the script: NotExecuted lets the pass go on to the next command, as
// the set_event script test below shows.
TEST_F(CommandCmdTest, UpdateActionsAndWhatTheyAnswer) {
    struct Case {
        const char* item;
        eCommandCode code;
        // How often the panel was asked to keep the held item and how often to reset the cursor.
        // In these rows dont_drop is the one that keeps, while select and clear_inventory_cursor
        // reset.
        int keeps;
        int resets;
        // The values the system cursor was switched to, in order. For enable_mouse, "true" and
        // "false" each add one entry. "maybe" adds none although the action counts as done, and
        // without an argument it is not executed at all.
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
        {R"(<item name="clear_inventory_cursor"/>)", eCommandCode::Done, 0, 1, {}},
        // Leaving for the menu lets no later command of the state run.
        {R"(<item name="back_mmenu"/>)", eCommandCode::Executed, 0, 0, {}},
        // Without a location, a manager or a game screen there is nothing
        // to change, and the action is still done.
        {R"(<item name="exit_to_root" a="1"/>)", eCommandCode::Done, 0, 0, {}},
        {R"(<item name="add_to_cursor" a="vase"/>)", eCommandCode::Done, 0, 0, {}},
        {R"(<item name="remove_cursor"/>)", eCommandCode::Done, 0, 0, {}},
        {R"(<item name="abort"/>)", eCommandCode::Done, 0, 0, {}},
        {R"(<item name="run_form" a="note"/>)", eCommandCode::Done, 0, 0, {}},
        {R"(<item name="stop_form" a="note"/>)", eCommandCode::Done, 0, 0, {}},
        // Missing arguments: a script error, not executed.
        {R"(<item name="inc"/>)", eCommandCode::NotExecuted, 0, 0, {}},
        {R"(<item name="set_var" o="sign" p="text"/>)", eCommandCode::NotExecuted, 0, 0, {}},
        {R"(<item name="click"/>)", eCommandCode::NotExecuted, 0, 0, {}},
    };
    for (const Case& c : kCases) {
        // The fake is never handed to the command. It only has to be alive while the command runs,
        // and a new one per row keeps the counts from adding up across rows.
        cFakePanelParts panel;
        auto command = ParseAny(std::string("<command>") + c.item + "</command>");
        command->Start();
        EXPECT_EQ(command->Update(), c.code) << c.item;
        EXPECT_EQ(panel.keeps, c.keeps) << c.item;
        EXPECT_EQ(panel.resets, c.resets) << c.item;
        EXPECT_EQ(panel.systemCursor, c.systemCursor) << c.item;
    }
}

// A counter variable is text. Its leading number is read and the rest is dropped, so "7 apples"
// goes up to "8". Text with no leading number counts as 0, so inc turns "abc" into "1" and dec
// turns an empty value into "-1". The variable may be written as n or #n.
TEST_F(CommandCmdTest, CountersReadTheLeadingNumberAndWriteDecimal) {
    struct Case {
        const char* item;
        const char* before;
        const char* after;
    };
    const Case kCases[] = {
        {R"(<item name="inc" v="n"/>)", "4", "5"},        {R"(<item name="inc" v="#n"/>)", "4", "5"},
        {R"(<item name="dec" v="n"/>)", "0", "-1"},       {R"(<item name="inc" v="n"/>)", "abc", "1"},
        {R"(<item name="inc" v="n"/>)", "7 apples", "8"}, {R"(<item name="dec" v="n"/>)", "", "-1"},
    };
    for (const Case& c : kCases) {
        // Set again for each row, because the command writes its result back into the same
        // variable.
        Var("n") = c.before;
        auto command = ParseAny(std::string("<command>") + c.item + "</command>");
        command->Start();
        EXPECT_EQ(command->Update(), eCommandCode::Done) << c.item;
        EXPECT_EQ(Var("n"), c.after) << c.item << " of " << c.before;
    }
}

// output writes a variable's value into the object's "text" property and takes the variable with
// or without the leading #. set_var names the property itself. Both answer Done even when the
// object does not exist, so a script goes on past a missing object.
TEST_F(CommandCmdTest, ActionsThatSetObjectPropertiesFromTextOrVariables) {
    cGameObject sign("sign", nullptr);
    host.objects["sign"] = &sign;
    Var("score") = "42";
    struct Case {
        const char* item;
        const char* property;
        const char* value;
    };
    const Case kCases[] = {
        {R"(<item name="output" o="sign" v="#score"/>)", "text", "42"},
        {R"(<item name="output" o="sign" v="score"/>)", "text", "42"},
        {R"(<item name="set_var" o="sign" p="colour" v="ff0000"/>)", "colour", "ff0000"},
        // An object the location does not have is skipped.
        {R"(<item name="output" o="nothing" v="score"/>)", "text", ""},
        {R"(<item name="set_var" o="nothing" p="colour" v="00ff00"/>)", "colour", ""},
    };
    for (const Case& c : kCases) {
        // Emptied first, so that a value can only come from the current row. Without this the
        // "nothing" row of output would still find the 42 written by the rows before it.
        sign.GetProperties().SetByName(c.property, "");
        auto command = ParseAny(std::string("<command>") + c.item + "</command>");
        command->Start();
        EXPECT_EQ(command->Update(), eCommandCode::Done) << c.item;
        EXPECT_EQ(sign.GetProperties().GetByName(c.property), c.value) << c.item;
    }
}

// The argument is the event's name, or with a leading # the variable that holds the name: #which
// raises lamp_lit. The action does its work and still answers NotExecuted, which lets the
// following command run in the same pass.
TEST_F(CommandCmdTest, SetEventRaisesTheEventOrTheVariablesValueAndIsNotExecuted) {
    Var("which") = "lamp_lit";
    struct Case {
        const char* argument;
        const char* event;
    };
    const Case kCases[] = {{"door_opened", "door_opened"}, {"#which", "lamp_lit"}};
    for (const Case& c : kCases) {
        auto command =
            ParseAny(std::string(R"(<command><item name="set_event" e=")") + c.argument + R"("/></command>)");
        command->Start();
        EXPECT_EQ(command->Update(), eCommandCode::NotExecuted) << c.argument;
        EXPECT_TRUE(Record().HasEvent(c.event)) << c.argument;
    }
}

// The window limits the gap between two neighbouring presses, not the whole series: presses at
// 0.0, 0.3 and 0.6 span more than 0.5 but still count as three. The press that breaks the series
// can itself be the first of a new one. After 0.4 the press at 1.0 comes 0.6 later, so it counts
// as 1, and 1.2 and 1.4 bring the count to 3. A press on the door clears the count and adds
// nothing.
TEST_F(CommandCmdTest, ClickCountsPressesOnItsObjectWithinTheWindow) {
    // One press per step: the location's time and the object pressed ("" for
    // a frame without a press); what the command answers in that frame.
    struct Step {
        float time;
        const char* pressed;
        eCommandCode code;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case kCases[] = {
        {"three quick presses",
         {{0.0f, "bell", eCommandCode::NotExecuted},
          {0.3f, "bell", eCommandCode::NotExecuted},
          {0.6f, "bell", eCommandCode::Done}}},
        {"frames between the presses do not count",
         {{0.0f, "bell", eCommandCode::NotExecuted},
          {0.2f, "", eCommandCode::NotExecuted},
          {0.4f, "bell", eCommandCode::NotExecuted},
          {0.8f, "bell", eCommandCode::Done}}},
        {"a pause longer than the window starts again",
         {{0.0f, "bell", eCommandCode::NotExecuted},
          {0.4f, "bell", eCommandCode::NotExecuted},
          {1.0f, "bell", eCommandCode::NotExecuted},
          {1.2f, "bell", eCommandCode::NotExecuted},
          {1.4f, "bell", eCommandCode::Done}}},
        {"a press on another object starts again",
         {{0.0f, "bell", eCommandCode::NotExecuted},
          {0.1f, "bell", eCommandCode::NotExecuted},
          {0.2f, "door", eCommandCode::NotExecuted},
          {0.3f, "bell", eCommandCode::NotExecuted},
          {0.4f, "bell", eCommandCode::NotExecuted},
          {0.5f, "bell", eCommandCode::Done}}},
    };
    for (const Case& c : kCases) {
        // One command serves the whole case, because the count lives in it from step to step.
        auto command = ParseAny(R"(<command><item name="click" o="bell" n="3" s="0.5"/></command>)");
        for (size_t i = 0; i < c.steps.size(); ++i) {
            // The gaps are measured on the location's own time, which the test can set at will, so
            // no step has to wait.
            Record().m_time = c.steps[i].time;
            host.clickedPath = c.steps[i].pressed;
            // Start comes before each Update, as for a command that is run again after
            // NotExecuted. The presses counted so far must survive it, or the third press would
            // never be reached.
            command->Start();
            EXPECT_EQ(command->Update(), c.steps[i].code) << c.what << ", step " << i;
        }
    }
}

// The answer is always Done; whether the item is held shows only in the result text, which picks
// the state of the same name among the command's children. Holding nothing gives "false", just
// like holding another item.
TEST_F(CommandCmdTest, MouseCheckAnswersWhetherTheItemIsHeldAndItsBranchReports) {
    struct Case {
        const char* selected;
        const char* result;
        const char* shape;
    };
    const Case kCases[] = {
        {"key", "true", "hlSwitchState:held "},
        {"rope", "false", "hlSwitchState:other "},
        {"", "false", "hlSwitchState:other "},
    };
    for (const Case& c : kCases) {
        host.selectedItem = c.selected;
        auto command = ParseAny(R"(<command><item name="mouse_check" i="key"/>
            <state result="true" name="held"/><state result="false" name="other"/></command>)");
        command->Start();
        EXPECT_EQ(command->Update(), eCommandCode::Done) << c.selected;
        EXPECT_EQ(command->GetResult(), c.result) << c.selected;
        cHintNode hints;
        // Starts each search from a cleared context, so that nothing from the previous row can
        // shape this report.
        ClearHintSearchContext();
        // Asked for after Update, when the result stands. Only the branch that matches it may be
        // reported: with the key held that is "held", and "other" does not appear.
        command->CollectHints(hints);
        EXPECT_EQ(Shape(hints), c.shape) << c.selected;
    }
}

// While the pointer is over the object the command answers Done in each frame with an empty
// result. The first frame off it answers Done once more with the result "mouse_leave", and further
// frames off it answer NotExecuted until the pointer returns. This means the command has to
// remember from one start to the next whether it was over.
TEST_F(CommandCmdTest, MouseOverRunsWhileThePointerIsOverAndTheLeaveBranchOnce) {
    {
        // Declared before the lamp, which holds only a pointer to it, so the shape is destroyed
        // after the lamp.
        cBoxShape shape(cBox(cVector3(-5.0f, -5.0f, -5.0f), cVector3(5.0f, 5.0f, 5.0f)));
        cGameObject lamp("lamp", nullptr);
        lamp.GetTransform().GetCollisionRef().SetHitShape(&shape);
        // Without this property the lamp would not count as hovered even with the ray going
        // through it, as the end of the test shows.
        lamp.GetProperties().SetByName("click_enable", "true");
        UpdateWorldAll(&lamp);
        host.objects["lamp"] = &lamp;
        struct Step {
            bool over;
            eCommandCode code;
            const char* result;
        };
        const Step kSteps[] = {
            {true, eCommandCode::Done, ""},
            {true, eCommandCode::Done, ""},
            {false, eCommandCode::Done, "mouse_leave"},
            {false, eCommandCode::NotExecuted, ""},
            {true, eCommandCode::Done, ""},
        };
        auto command = ParseAny(R"(<command><item name="mouse_over" o="lamp"/></command>)");
        // Names an object the location does not have. It runs beside the real one through the same
        // pointer moves and must neither execute nor fail.
        auto missing = ParseAny(R"(<command><item name="mouse_over" o="none"/></command>)");
        for (size_t i = 0; i < std::size(kSteps); ++i) {
            // The box reaches from -5 to 5 on each axis, so a ray along z at x = 0 goes through it
            // and one at x = 100 passes well beside it.
            const float x = kSteps[i].over ? 0.0f : 100.0f;
            GetObjectManager()->SetPickRay(x, 0.0f, -50.0f, 0.0f, 0.0f, 100.0f);
            command->Start();
            EXPECT_EQ(command->Update(), kSteps[i].code) << "step " << i;
            EXPECT_EQ(command->GetResult(), kSteps[i].result) << "step " << i;
            missing->Start();
            EXPECT_EQ(missing->Update(), eCommandCode::NotExecuted) << "step " << i;
        }
        // An object that cannot be clicked is never hovered.
        lamp.GetProperties().SetByName("click_enable", "false");
        // The last step left the pointer over the lamp and the ray goes through the box again, so
        // the leave answer that follows can only come from click_enable being off.
        GetObjectManager()->SetPickRay(0.0f, 0.0f, -50.0f, 0.0f, 0.0f, 100.0f);
        command->Start();
        EXPECT_EQ(command->Update(), eCommandCode::Done);
        EXPECT_EQ(command->GetResult(), "mouse_leave");
    }
    // Stands outside the inner block so that the lamp, its shape and both commands are gone before
    // the object manager is deleted.
    delete cObjectManager::Instance();
}

// The game screen's way to the main menu, counted.
class cMenuScreenFlow : public cScreenFlowRole {
public:
    void GoToMainMenu() override { ++menus; }
    int menus = 0;
};

// The plain edition just marks the chapter as finished. The richer one also sets game_finished and
// switches vx_mode on. When vx_mode is already on, finishing sets vx_finished instead and leaves
// the chapter mark alone. The menu is opened once in each of the three cases.
TEST_F(CommandCmdTest, FinishGameMarksTheChapterByEditionAndGoesToTheMenu) {
    struct Case {
        bool richer;
        const char* vxMode;
        bool chapterFinished;
        const char* gameFinished;
        const char* vxFinished;
        const char* vxModeAfter;
    };
    const Case kCases[] = {
        {false, "", true, "", "", ""},
        {true, "", true, "true", "", "true"},
        {true, "true", false, "", "true", "true"},
    };
    for (const Case& c : kCases) {
        world.profile.Reset(false);
        world.profile.m_chapterFinished = false;
        // The command writes global variables, so those of the previous row have to go before this
        // row's vx_mode is set. Otherwise a leftover game_finished would show up where an empty
        // value is expected.
        world.profile.GetLocationProfile("global").m_variables.clear();
        world.profile.GetVariable("global.vx_mode") = c.vxMode;
        GetEditionFlags()->Set(c.richer ? 1 : 0);
        cMenuScreenFlow flow;
        // The command reaches the game screen through this role, not through an argument. The role
        // points at a local object and so must be uninstalled before the loop body ends.
        InstallRole<cScreenFlowRole>(&flow);
        auto command = ParseAny(R"(<command><item name="finish_game"/></command>)");
        command->Start();
        EXPECT_EQ(command->Update(), eCommandCode::Done);
        UninstallRole<cScreenFlowRole>(&flow);
        // The edition flags are shared beyond this test. They go back to 0 before the checks, so
        // later tests see the plain edition whatever the checks find.
        GetEditionFlags()->Set(0);
        const std::string what = std::string(c.richer ? "richer" : "plain") + ", vx mode '" + c.vxMode + "'";
        EXPECT_EQ(world.profile.m_chapterFinished, c.chapterFinished) << what;
        EXPECT_EQ(world.profile.PeekVariable("global.game_finished"), c.gameFinished) << what;
        EXPECT_EQ(world.profile.PeekVariable("global.vx_finished"), c.vxFinished) << what;
        EXPECT_EQ(world.profile.PeekVariable("global.vx_mode"), c.vxModeAfter) << what;
        EXPECT_EQ(flow.menus, 1) << what;
    }
}

// The diary opens on the journal, where the script has just added a page,
// whatever tab it was left on; an open diary is left as it is.
TEST_F(CommandCmdTest, OpenDiaryOpensTheDiaryOnItsJournalOnce) {
    // Counts as open from its first opening on and never closes, which is what the second pass
    // needs to meet an open diary.
    struct sDiary : cOverlay {
        bool IsOverlayOpen() const override { return opened > 0; }
        void OpenOverlay() override { ++opened; }
        int opened = 0;
    } diary;
    RegisterOverlay(eOverlay::Diary, &diary);
    // A tab other than the journal, so that the "0" expected at the end must have been written by
    // the command.
    world.profile.GetVariable("global.__last_diary_tab") = "2";
    for (int pass = 0; pass < 2; ++pass) {
        // A new command in each pass: that the diary is opened only once has to come from asking
        // the overlay whether it is open, not from something the command remembers.
        auto command = ParseAny(R"(<command><item name="open_diary"/></command>)");
        command->Start();
        EXPECT_EQ(command->Update(), eCommandCode::Done) << pass;
    }
    // The registration refers to a local object, so it is taken back before that object goes out
    // of scope.
    UnregisterOverlay(eOverlay::Diary, &diary);
    EXPECT_EQ(diary.opened, 1);
    EXPECT_EQ(world.profile.PeekVariable("global.__last_diary_tab"), "0");
}

// Goes to the menu like finish_game but leaves the chapter mark as it was. The answer is Executed
// rather than Done, which ends the pass for the commands behind it.
TEST_F(CommandCmdTest, BackToTheMenuAsksTheScreenOnce) {
    cMenuScreenFlow flow;
    InstallRole<cScreenFlowRole>(&flow);
    auto command = ParseAny(R"(<command><item name="back_mmenu"/></command>)");
    command->Start();
    EXPECT_EQ(command->Update(), eCommandCode::Executed);
    UninstallRole<cScreenFlowRole>(&flow);
    EXPECT_EQ(flow.menus, 1);
    EXPECT_FALSE(world.profile.m_chapterFinished);
}

// With a single argument there is no object to send the event to, so it lands in the record of the
// location the script belongs to.
TEST_F(CommandCmdTest, EventWithoutAnObjectGoesToTheScriptsLocation) {
    Record();
    auto command = ParseAny(R"(<command><item name="event" arg="cat_woken"/></command>)");
    command->Start();
    EXPECT_EQ(command->Update(), eCommandCode::Done);
    EXPECT_TRUE(Record().HasEvent("cat_woken"));
}

// The comic has its needed argument, so it passes the argument check and fails only because no
// screen can show it. That is logged, while an unknown action stays silent.
TEST_F(CommandCmdTest, AComicWithoutAGameScreenIsLoggedAndAnUnknownActionIsNotExecuted) {
    cLogCapture log;
    auto command = ParseAny(R"(<command><item name="comics" p="comic"/></command>)");
    command->Start();
    EXPECT_EQ(command->Update(), eCommandCode::NotExecuted);
    EXPECT_TRUE(log.Contains("\"comics\" comic in location 'hall' without a game screen; not shown"));

    // A second capture starts empty, so the line about the comic cannot disturb the check that
    // nothing was logged.
    cLogCapture quiet;
    auto unknown = ParseAny(R"(<command><item name="no_such_action"/></command>)");
    unknown->Start();
    EXPECT_EQ(unknown->Update(), eCommandCode::NotExecuted);
    EXPECT_TRUE(quiet.Lines().empty());
}

// "special" is read and run like "command" and differs here only in its keyword and its warning.
// Two commands run three passes each: dont_drop reaches the panel 3 times, yet there are 2
// warnings, one per command, whether it answers Done or NotExecuted.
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
    // Adds 1 for each line with the warning text, so other lines in the log do not change the
    // count.
    for (const std::string& line : log.Lines())
        warnings += line.find("Spec command is deprecated, use Command instead") != std::string::npos;
    EXPECT_EQ(warnings, 2);
}

// A hint with a target exists for the hint search alone, so its children stay untouched when the
// script runs. Without a target the same hint lets them run, and the variable "ran" shows which of
// the two happened.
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
        // Cleared for each row, since a "1" left by another row would look like children that ran.
        Var("ran").clear();
        auto command = ParseAny(std::string("<command>") + c.item +
                                R"(<set_variables><item name="ran" arg="1"/></set_variables></command>)");
        // RunStep is used instead of Start and Update because the effect of the children is what
        // is checked here.
        command->RunStep();
        EXPECT_EQ(Var("ran"), c.ran) << c.item;
    }
}

// The kinds of the nodes a command reports, depth first, "(" and ")" around
// each node's children.
std::string Shape(const cHintNode& node) {
    std::string text;
    // The node passed in is only the root that collects the reports. Its own kind is not written,
    // so a command that reports nothing gives an empty text.
    for (const cHintNode& child : node.GetChildren()) {
        text += GetHintKindName(child.m_kind);
        if (!child.m_target.empty())
            text += ":" + child.m_target;
        if (child.GetChildCount() > 0)
            text += "(" + Shape(child) + ")";
        // The space follows each node, the last one included, which is why the expected shapes end
        // in a space and have one before each closing bracket: a node with one child reads
        // "hlAction(hlAction ) ".
        text += " ";
    }
    return text;
}

// An ordinary action reports a node of its own with the children inside. A transparent one such as
// show_panel adds no node, so the node of "show" stands alone. cursor puts its node beside the
// children, not around them. hint wraps the usual action node in a node of its kind, and take
// replaces that node with hlTakeAndApply and its target.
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
        {R"(<item name="inc" a="n"/>)", "hlAction(hlAction ) "},
        {R"(<item name="click" a="bell" n="2" s="1"/>)", "hlAction(hlAction ) "},
        {R"(<item name="mouse_over" a="lamp"/>)", "hlAction "},
        {R"(<item name="exit_to_root" a="1"/>)", "hlAction "},
        {R"(<item name="help" a="d" b="1" c="door"/>)", "hlAction "},
        {R"(<item name="ask_need_help"/>)", "hlAction(hlAction ) "},
        {R"(<item name="play_movie" a="intro"/>)", "hlAction(hlAction ) "},
        {R"(<item name="comics" a="comic"/>)", "hlAction(hlAction ) "},
        {R"(<item name="no_such_action"/>)", "hlAction(hlAction ) "},
        // A call without a script to call into reports nothing.
        {R"(<item name="call" a="elsewhere"/>)", ""},
    };
    for (const Case& c : kCases) {
        cFakePanelParts panel;
        auto command =
            ParseAny(std::string("<command>") + c.item + R"(<show><item name="door"/></show></command>)");
        cHintNode hints;
        // The context outlives a single search, so it is cleared before each row.
        ClearHintSearchContext();
        command->CollectHints(hints);
        EXPECT_EQ(Shape(hints), c.shape) << c.item;
    }
}

using CommandActionRunTest = ScriptFixture;

// A single frame is run, so finding both the event and the called state's variable shows that
// NotExecuted from set_event let the pass reach the second command.
TEST_F(CommandActionRunTest, SetEventLetsTheNextCommandRunAndCallAnswersWithTheCalledState) {
    Load(R"(<script>
          <state name="startup">
            <command><item name="set_event" e="rang"/></command>
            <command><item name="call" s="ring"/><set_variables><item name="after" arg="1"/></set_variables></command>
          </state>
          <state name="ring"><set_variables><item name="rung" arg="1"/></set_variables></state>
        </script>)");
    Frame();
    // Both commands acted in one pass; the called state executed at once, so
    // its answer ended the pass and the call's children did not run.
    EXPECT_TRUE(Record().HasEvent("rang"));
    EXPECT_EQ(Var("rung"), "1");
    // Had the call's children run in this frame, "after" would be "1".
    EXPECT_EQ(Var("after"), "");
}

// The counterpart of the test above: the called state stops at a delay, so the call cannot be
// answered at once. It is taken up again when the state ends, and then its own children do run.
TEST_F(CommandActionRunTest, ACalledStateThatWaitsResumesTheCallWhenItEnds) {
    Load(R"(<script>
          <state name="startup">
            <command><item name="call" s="wait_click"/><set_variables><item name="after" arg="1"/></set_variables></command>
          </state>
          <state name="wait_click"><delay><item name="click"/><set_variables><item name="clicked" arg="1"/></set_variables></delay></state>
        </script>)");
    Frame();
    // Still empty, which shows that the called state is really waiting for the click and has not
    // run through.
    EXPECT_EQ(Var("clicked"), "");
    // Held for exactly one frame, which is enough to end the delay.
    host.pressed = true;
    Frame();
    host.pressed = false;
    EXPECT_EQ(Var("clicked"), "1");
    // One more frame for the startup state to come back to its call and run the children.
    Frame();
    EXPECT_EQ(Var("after"), "1");
}

// The abort stands in the startup state and the worker is a separate thread, so the test shows the
// action reaching beyond the thread that runs it.
TEST_F(CommandActionRunTest, AbortDropsTheOtherThreads) {
    Load(R"(<script><state name="startup">
          <event name="stop"><command><item name="abort"/></command></event>
          <thread><item name="run" arg="worker"/>
            <event name="go"><delay><item name="click"/></delay></event>
          </thread>
        </state></script>)");
    // Sends the worker into a delay that waits for a click. No press is ever made here, so the
    // worker would stay there if nothing stopped it.
    Record().AddEvent("go");
    Frame();
    Frame();
    // Without this the final check would also pass for a worker that had never started.
    ASSERT_TRUE(manager->IsThreadRunning("worker"));
    Record().AddEvent("stop");
    Frame();
    Frame();
    EXPECT_FALSE(manager->IsThreadRunning("worker"));
}

}  // namespace
