// The action table of "command": every action of the script language with
// the arguments it cannot do without, and what a command does with too few
// arguments or with a name that is no action.

#include "CommandTestSupport.h"

#include "game/commands/CommandActionTable.h"
#include "game/commands/CommandCmd.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <string>

namespace {

using CommandActionTableTest = CommandFixture;

// One expected row of the action table. The tests walk these rows both to look the actions up and
// to build script text from them, so a new action needs a row here as well as its entry in the
// table.
struct sActionCase {
    const char* name;
    eCommandAction kind;
    // The smallest number of arguments, not counting the name, with which the action runs. set_var
    // has 3, so a set_var with 2 is a script error.
    size_t needed;
    // The hint search looks through it to its children.
    bool transparent;
};

// The script language's actions; "may be absent" arguments and those whose
// absence means something count as not needed.
const sActionCase kActionCases[] = {
    {"show_panel", eCommandAction::ShowPanel, 0, true},
    {"hide_panel", eCommandAction::HidePanel, 0, true},
    {"finish_game", eCommandAction::FinishGame, 0, false},
    {"back_mmenu", eCommandAction::BackMainMenu, 0, false},
    {"event", eCommandAction::Event, 1, false},
    {"fly_start", eCommandAction::FlyStart, 0, false},
    {"comics", eCommandAction::Comics, 1, false},
    {"movie", eCommandAction::Movie, 1, false},
    {"add_to_cursor", eCommandAction::AddToCursor, 1, false},
    {"remove_cursor", eCommandAction::RemoveCursor, 0, false},
    {"enable_mouse", eCommandAction::EnableMouse, 0, false},
    {"clear_inventory_cursor", eCommandAction::ClearInventoryCursor, 0, false},
    {"combine", eCommandAction::Combine, 1, false},
    {"exit_to_root", eCommandAction::ExitToRoot, 0, true},
    {"cursor", eCommandAction::Cursor, 0, false},
    {"hint", eCommandAction::Hint, 0, false},
    {"stop_hint", eCommandAction::StopHint, 0, false},
    {"fake_window", eCommandAction::FakeWindow, 1, false},
    {"play_movie", eCommandAction::PlayMovie, 1, false},
    {"output", eCommandAction::Output, 2, false},
    {"select", eCommandAction::Select, 0, false},
    {"dont_drop", eCommandAction::DontDrop, 0, false},
    {"take", eCommandAction::Take, 0, false},
    {"inc", eCommandAction::Inc, 1, false},
    {"dec", eCommandAction::Dec, 1, false},
    {"run_form", eCommandAction::RunForm, 1, false},
    {"stop_form", eCommandAction::StopForm, 1, false},
    {"set_var", eCommandAction::SetVar, 3, false},
    {"set_event", eCommandAction::SetEvent, 1, false},
    {"click", eCommandAction::Click, 1, false},
    {"mouse_check", eCommandAction::MouseCheck, 1, true},
    {"mouse_over", eCommandAction::MouseOver, 1, true},
    {"mouse_leave", eCommandAction::MouseLeave, 0, true},
    {"call", eCommandAction::Call, 1, false},
    {"abort", eCommandAction::Abort, 0, false},
    {"ask_need_help", eCommandAction::AskNeedHelp, 0, false},
    {"help", eCommandAction::Help, 0, true},
    {"open_diary", eCommandAction::OpenDiary, 0, true},
};

// An item of the action with `count` arguments a0, a1, ...
std::string CommandText(const std::string& action, size_t count) {
    // CommandText("inc", 2) gives <command><item name="inc" a0="x" a1="x"/></command>. With a
    // count of 0 the item carries nothing but its name.
    std::string text = "<command><item name=\"" + action + "\"";
    // The index keeps the attribute names apart, since an XML element may not repeat one. The
    // value is a filler: these tests depend on how many arguments there are, not on what they say.
    for (size_t i = 0; i < count; ++i)
        text += " a" + std::to_string(i) + "=\"x\"";
    return text + "/></command>";
}

// The check goes both ways. Each row must be found with its values, and because the row names are
// all different, equal sizes at the end mean the table holds no further entry.
TEST_F(CommandActionTableTest, EveryActionIsInTheTableWithTheArgumentsItNeeds) {
    const cCommandActionTable& table = GetCommandActionTable();
    for (const sActionCase& c : kActionCases) {
        const sCommandAction* entry = table.Find(c.name);
        // Stops the test here on a missing entry, because the next lines read through the pointer.
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_EQ(entry->kind, c.kind) << c.name;
        EXPECT_EQ(entry->needed, c.needed) << c.name;
        EXPECT_EQ(entry->hintTransparent, c.transparent) << c.name;
        // The static lookup of the command class has to agree with the table.
        EXPECT_EQ(cCommandCmd::FindAction(c.name), c.kind) << c.name;
    }
    // Nothing in the table that the script language does not name.
    EXPECT_EQ(table.GetActions().size(), std::size(kActionCases));
}

TEST_F(CommandActionTableTest, TooFewArgumentsAreLoggedOnceAndTheActionIsNotExecuted) {
    for (const sActionCase& c : kActionCases) {
        // An action that needs nothing cannot have too few arguments, and needed - 1 on an
        // unsigned 0 would wrap round to a huge count.
        if (c.needed == 0)
            continue;
        // A new capture for each action, so the error count below belongs to this command alone.
        cLogCapture log;
        auto command = ParseAny(CommandText(c.name, c.needed - 1));
        // The second pass starts the same command again. It must still refuse to execute but add
        // no second error.
        for (int pass = 0; pass < 2; ++pass) {
            command->Start();
            EXPECT_EQ(command->Update(), eCommandCode::NotExecuted) << c.name;
        }
        EXPECT_EQ(log.ErrorCount(), 1) << c.name;
        // For set_var the expected text ends in: has 2 arguments for its action "set_var", 3
        // needed.
        EXPECT_TRUE(log.Contains("'command' in location 'hall' has " + std::to_string(c.needed - 1) +
                                 " arguments for its action \"" + c.name + "\", " + std::to_string(c.needed) +
                                 " needed"))
            << c.name;
    }
}

// Names are matched exactly: a different case or a trailing space makes a name unknown, just as an
// empty one is. Unlike missing arguments, this leaves no line in the log.
TEST_F(CommandActionTableTest, ANameThatIsNoActionIsNotExecutedWithoutAWord) {
    for (const char* name : {"", "no_such_action", "Show_Panel", "show_panel "}) {
        cLogCapture log;
        EXPECT_EQ(cCommandCmd::FindAction(name), eCommandAction::Unknown) << name;
        auto command = ParseAny(CommandText(name, 2));
        for (int pass = 0; pass < 2; ++pass) {
            command->Start();
            EXPECT_EQ(command->Update(), eCommandCode::NotExecuted) << name;
        }
        EXPECT_TRUE(log.Lines().empty()) << name;
    }
}

// Uses a table of its own, so the shared one is not changed. The two entries differ in kind and in
// needed arguments, which lets the kind found afterwards show that the first one stayed.
TEST(CommandActionTableRegisterTest, ASecondEntryOfANameIsLoggedAndIgnored) {
    cLogCapture log;
    cCommandActionTable table;
    table.Register({"inc", eCommandAction::Inc, 1, false, nullptr, nullptr});
    table.Register({"inc", eCommandAction::Dec, 0, false, nullptr, nullptr});
    // Must hold before the next line, which reads the found entry without a null check.
    ASSERT_EQ(table.GetActions().size(), 1u);
    EXPECT_EQ(table.Find("inc")->kind, eCommandAction::Inc);
    EXPECT_EQ(log.ErrorCount(), 1);
}

}  // namespace
