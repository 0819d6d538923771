// The puzzles' shared helpers: text to value, splitting, the clamp.

#include "game/puzzles/PuzzleToolkit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(PuzzleToolkit, OnlyOneAndTrueAreTrue) {
    const struct {
        const char* text;
        bool value;
    } kCases[] = {{"1", true},  {"true", true}, {"True", false},  {"TRUE", false},
                  {"0", false}, {"", false},    {" true", false}, {"true ", false}};
    for (const auto& c : kCases) {
        // Starts as the opposite of the expected value, so a ParseBool that returned the right
        // result but left the output argument untouched would fail the second check.
        bool out = !c.value;
        EXPECT_EQ(ParseBool(c.text, out), c.value) << c.text;
        EXPECT_EQ(out, c.value) << c.text;
        EXPECT_EQ(ToBool(c.text), c.value) << c.text;
    }
}

TEST(PuzzleToolkit, SplitAppendsOnlyNonEmptyRuns) {
    const struct {
        const char* text;
        const char* delimiters;
        std::vector<std::string> tokens;
    } kCases[] = {
        {",,a,,b,", ",", {"a", "b"}},       {"", ",", {}},        {"abc", ",", {"abc"}},
        {"a b\tc", " \t", {"a", "b", "c"}}, {"a,b", "", {"a,b"}}, {"", "", {}},
    };
    for (const auto& c : kCases) {
        // The token already in the vector proves that SplitString appends and does not clear:
        // ",,a,,b," must leave kept, a, b, with the empty runs between and around the commas
        // dropped.
        std::vector<std::string> out{"kept"};
        SplitString(c.text, c.delimiters, out);
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.tokens.begin(), c.tokens.end());
        EXPECT_EQ(out, expected) << c.text;
    }
}

TEST(PuzzleToolkit, StringToIntReadsTheLeadingNumber) {
    EXPECT_EQ(StringToInt("-42"), -42);
    // Reading stops at the first character that is no digit, and text with no leading number gives
    // 0 and not an error.
    EXPECT_EQ(StringToInt("17abc"), 17);
    EXPECT_EQ(StringToInt("abc"), 0);
    EXPECT_EQ(StringToInt(""), 0);
}

TEST(PuzzleToolkit, ClampTakesTheBoundsInEitherOrder) {
    // The two bounds may come in descending order: -3 with bounds 10 and 0 is held to the range 0
    // to 10 and gives 0. Equal bounds leave one possible result, so 7 between 3 and 3 gives 3.
    const struct {
        float value, a, b, result;
    } kCases[] = {{5, 10, 0, 5}, {5, 0, 10, 5}, {-3, 10, 0, 0}, {12, 0, 10, 10}, {7, 3, 3, 3}};
    for (const auto& c : kCases)
        EXPECT_EQ(ClampEitherOrder(c.value, c.a, c.b), c.result);
}

TEST(PuzzleToolkit, SharedNames) {
    EXPECT_EQ(kAnimOpenName, "anim_open");
    EXPECT_EQ(kPuppetDressingDoneName, "puppet_dressing_done");
}

}  // namespace
