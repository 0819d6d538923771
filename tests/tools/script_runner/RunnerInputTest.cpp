/*
 * Checks how the runner's input text becomes a list of timed events. ParseRunnerInput splits the
 * text into entries at line ends and semicolons, drops comments and sorts what is left by frame,
 * and Render flattens the result to one string so that a whole list is compared at once. Good
 * input is checked for order and for the source line each event keeps, bad input for the exact
 * message and an empty list.
 */
#include "tools/script_runner/RunnerInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The events as "frame verb argument" entries joined by "|".
std::string Render(const std::vector<sInputEvent>& events) {
    std::string text;
    for (const sInputEvent& event : events) {
        if (!text.empty())
            text += "|";
        text += std::to_string(event.frame) + " " + GetInputActionName(event.action);
        // An event without an argument ends at its verb, so a stray empty argument cannot hide
        // behind a trailing space.
        if (!event.argument.empty())
            text += " " + event.argument;
    }
    return text;
}

TEST(RunnerInputTest, EntriesAreReadInFrameOrder) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Entries of one frame keep the order they were written in, as "select" before "press" in
    // frame 2, so the sort has to be stable. Blank entries, such as the one after a closing
    // semicolon, are skipped, and a dotted path stays one argument.
    const Case kCases[] = {
        {"", ""},
        {"frame 3: click door", "3 click door"},
        {"frame 10: select key; frame 3: click door", "3 click door|10 select key"},
        {"  # only a comment\n\nframe 1: show   # shown\n", "1 show"},
        {"frame 2: select\nframe 2: press", "2 select|2 press"},
        {"frame 7: select key;frame 7: event on_show;", "7 select key|7 event on_show"},
        {"\tframe\t4 :\tpress\r\n", "4 press"},
        {"frame 5: event a.b; frame 1: click gpanel.inventory", "1 click gpanel.inventory|5 event a.b"},
    };
    for (const Case& c : kCases) {
        std::vector<sInputEvent> events;
        std::string error;
        EXPECT_TRUE(ParseRunnerInput(c.text, "in", events, error)) << c.text << ": " << error;
        EXPECT_EQ(Render(events), c.expected) << c.text;
    }
}

TEST(RunnerInputTest, EntriesKeepTheirLine) {
    std::vector<sInputEvent> events;
    std::string error;
    ASSERT_TRUE(
        ParseRunnerInput("# start\nframe 9: press\n\nframe 2: show; frame 4: press\n", "in", events, error));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].line, 4);
    EXPECT_EQ(events[1].line, 4);
    EXPECT_EQ(events[2].line, 2);
}

TEST(RunnerInputTest, BadEntriesNameTheirLineAndFault) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The messages are compared whole, so a change of wording in the parser has to be made here
    // too. Verbs are case-sensitive, and the line in the message counts blank lines, as "in:3"
    // shows.
    const Case kCases[] = {
        {"frame 0: show", "in:1: bad frame number \"0\" (frames count from 1)"},
        {"frame x: show", "in:1: bad frame number \"x\" (frames count from 1)"},
        {"frame -2: show", "in:1: bad frame number \"-2\" (frames count from 1)"},
        {"frame 99999999999: show", "in:1: bad frame number \"99999999999\" (frames count from 1)"},
        {"frame 2 3: show", "in:1: bad frame number \"2\" (frames count from 1)"},
        {"frame 3 click door", "in:1: expected \"frame N: action\", found \"frame 3 click door\""},
        {"step 3: show", "in:1: an entry starts with \"frame\""},
        {"frame 3: jump", "in:1: unknown action \"jump\" (show, click, press, select or event)"},
        {"frame 3:", "in:1: frame 3 names no action"},
        {"frame 3: click", "in:1: \"click\" needs an object path"},
        {"frame 3: event", "in:1: \"event\" needs an event name"},
        {"frame 3: show now", "in:1: \"show\" takes no argument"},
        {"frame 3: press door", "in:1: \"press\" takes no argument"},
        {"frame 3: click door now", "in:1: \"click\" takes one word, found \"now\" after it"},
        {"frame 1: show\n\nframe 2: Click door",
         "in:3: unknown action \"Click\" (show, click, press, select or event)"},
        {"frame 1: show; frame 2 show", "in:1: expected \"frame N: action\", found \"frame 2 show\""},
    };
    for (const Case& c : kCases) {
        // The list starts with one event, so the emptiness check below proves that a failed parse
        // clears what the caller passed in, along with good entries read before the bad one.
        std::vector<sInputEvent> events = {sInputEvent{}};
        std::string error;
        EXPECT_FALSE(ParseRunnerInput(c.text, "in", events, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_TRUE(events.empty()) << c.text;
    }
}

}  // namespace
