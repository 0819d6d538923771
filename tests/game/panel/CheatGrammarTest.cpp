/*
 * Checks the text rules behind the cheat line: how typed text splits into a command, which
 * candidates match it, how a long candidate is shortened for its row and how the selection moves
 * among the rows. The first character picks the kind of command: "#" a variable, "*" a visibility,
 * anything else an item. The tests feed tables of inputs to free functions, so no case depends on
 * the one before it.
 */
#include "game/panel/CheatGrammar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The last flag of a command tells whether an "=" was typed. It keeps "#x=", which carries an
// empty value, apart from "#door_locked", which carries none, though the value string is empty in
// both.
TEST(CheatGrammarTest, TheLineNamesItsCommand) {
    struct Case {
        const char* text;
        sCheatCommand command;
    };
    const Case kCases[] = {
        {"", {eCheatKind::Item, "", "", false}},
        {"key", {eCheatKind::Item, "key", "", false}},
        {"oil can", {eCheatKind::Item, "oil can", "", false}},
        {"#door_locked", {eCheatKind::Variable, "door_locked", "", false}},
        {"#hall.door_locked=false", {eCheatKind::Variable, "hall.door_locked", "false", true}},
        // The value is everything after the first "=", spaces and all.
        {"#note= a=b ", {eCheatKind::Variable, "note", " a=b ", true}},
        {"#x=", {eCheatKind::Variable, "x", "", true}},
        {"#", {eCheatKind::Variable, "", "", false}},
        {"*rug", {eCheatKind::Visibility, "rug", "", false}},
        {"*hall.rug=hidden", {eCheatKind::Visibility, "hall.rug", "hidden", true}},
        {"*rug=shown", {eCheatKind::Visibility, "rug", "shown", true}},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(ParseCheatCommand(c.text), c.command) << c.text;
}

// A shortened row is ".." plus the last 20 characters, so it is 22 wide, the same as the longest
// text left whole. The 23-character case loses "#ha" and gains the two dots.
TEST(CheatGrammarTest, LongCandidatesShowTheirLastTwentyCharacters) {
    struct Case {
        const char* candidate;
        const char* row;
    };
    const Case kCases[] = {
        {"", ""},
        {"#door_locked", "#door_locked"},
        // 22 characters stay whole; 23 lose all but their last 20.
        {"#hall.door_locked_22ch", "#hall.door_locked_22ch"},
        {"#hall.door_locked_23chr", "..ll.door_locked_23chr"},
        {"#hall_drawer.spout_taken_long", "..wer.spout_taken_long"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(CheatRowText(c.candidate), c.row) << c.candidate;
}

// Typed text matches anywhere in a candidate, and the matches keep their order up to the row
// limit. A name that starts with an underscore, at the front or after a dot, stays hidden until
// the typed text reaches that underscore, as "#_" and "._" do. The underscore inside "#key_place"
// hides nothing.
TEST(CheatGrammarTest, RowsTakeMatchingCandidatesAndHideInternalOnes) {
    const std::vector<std::string> candidates = {"#door_locked",  "#__hint_state", "#hall.",
                                                 "#gpanel._lock", "#key_place",    "key"};
    struct Case {
        const char* typed;
        size_t rows;
        std::vector<std::string> shown;
    };
    const Case kCases[] = {
        {"#", 8, {"#door_locked", "#hall.", "#key_place"}},
        {"#", 2, {"#door_locked", "#hall."}},
        {"#_", 8, {"#__hint_state"}},
        {"._", 8, {"#gpanel._lock"}},
        {"key", 8, {"#key_place", "key"}},
        // Case-sensitive.
        {"Key", 8, {}},
        {"", 8, {"#door_locked", "#hall.", "#key_place", "key"}},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(FilterCheatCandidates(candidates, c.typed, c.rows), c.shown) << c.typed << " " << c.rows;
}

// The value -1 means no row and is one stop of the ring: with three rows, going down runs -1, 0,
// 1, 2, -1. With no rows the selection stays at -1.
TEST(CheatGrammarTest, SelectionWrapsThroughNone) {
    struct Case {
        int selected;
        int filled;
        bool down;
        int next;
    };
    const Case kCases[] = {
        {-1, 3, true, 0},  {0, 3, true, 1},    {2, 3, true, -1},   // down from the last: none
        {-1, 3, false, 2}, {2, 3, false, 1},   {0, 3, false, -1},  // up from none: the last
        {-1, 0, true, -1}, {-1, 0, false, -1},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(MoveCheatSelection(c.selected, c.filled, c.down), c.next)
            << c.selected << " of " << c.filled << (c.down ? " down" : " up");
}

TEST(CheatGrammarTest, ScopesAndObjectPathsComplete) {
    EXPECT_EQ(CheatVariableScope("#hall.door"), "hall");
    EXPECT_EQ(CheatVariableScope("#door"), "");
    EXPECT_EQ(CheatVariableScope("*hall.door"), "");
    // The candidates are built, not filtered: "*do" still offers "*rug". A dot in the typed path
    // switches from the top names to the children, and an "=" pairs each name with each state, so
    // three names and two states give six.
    const std::vector<std::string> top = {"rug", "door", "study."};
    const std::vector<std::string> children = {"handle", "glass"};
    const std::vector<std::string> states = {"visible", "hidden"};
    struct Case {
        const char* typed;
        std::vector<std::string> candidates;
    };
    const Case kCases[] = {
        {"*", {"*rug", "*door", "*study."}},
        {"*do", {"*rug", "*door", "*study."}},
        {"*door.h", {"*door.handle", "*door.glass"}},
        {"*rug=",
         {"*rug=visible", "*rug=hidden", "*door=visible", "*door=hidden", "*study.=visible",
          "*study.=hidden"}},
        {"*door.glass=v",
         {"*door.handle=visible", "*door.handle=hidden", "*door.glass=visible", "*door.glass=hidden"}},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(CheatObjectCandidates(c.typed, top, children, states), c.candidates) << c.typed;
}

}  // namespace
