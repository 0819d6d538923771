/*
 * Turns the text of an input file into player events ordered by frame. ParseRunnerInput cuts the
 * text into lines, drops comments, splits the rest at ";" and hands each piece to ParseEntry,
 * which checks it against one table of verbs. The same table gives the verb back for an action.
 * The pieces are views into the caller's text, and only the argument is copied into the event.
 */
#include "tools/script_runner/RunnerInput.h"

#include "core/NumberText.h"

#include <algorithm>
#include <array>
#include <climits>

namespace {

struct sActionSyntax {
    eInputAction action;
    const char* verb;
    bool takesArgument;
    bool needsArgument;
};

// A new action needs a row here: without one the parser refuses its verb and GetInputActionName
// gives "". "select" takes an argument without needing one, because a bare "select" empties the
// player's hand.
constexpr std::array<sActionSyntax, 5> kActions = {{
    {eInputAction::Show, "show", false, false},
    {eInputAction::Click, "click", true, true},
    {eInputAction::Press, "press", false, false},
    {eInputAction::Select, "select", true, false},
    {eInputAction::Event, "event", true, true},
}};

// The carriage return is a blank, so a file with Windows line ends leaves no stray character on
// the last word of a line.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Splits off the first blank-separated word.
std::string_view TakeWord(std::string_view& text) {
    // Both the start and the remainder are trimmed, so callers can test for leftovers with
    // empty(): " click door " gives "click" and leaves "door", and the next call leaves nothing.
    text = Trim(text);
    size_t end = 0;
    while (end < text.size() && !IsBlank(text[end]))
        ++end;
    const std::string_view word = text.substr(0, end);
    text = Trim(text.substr(end));
    return word;
}

// One "frame N: verb [argument]" entry; false with the reason in error.
bool ParseEntry(std::string_view entry, int line, sInputEvent& event, std::string& error) {
    // Only the first colon separates, so "frame 3: click a:b" has the argument "a:b".
    const size_t colon = entry.find(':');
    if (colon == std::string_view::npos) {
        error = "expected \"frame N: action\", found \"" + std::string(entry) + "\"";
        return false;
    }
    std::string_view head = entry.substr(0, colon);
    std::string_view rest = entry.substr(colon + 1);
    if (TakeWord(head) != "frame") {
        error = "an entry starts with \"frame\"";
        return false;
    }
    const std::string_view number = TakeWord(head);
    unsigned frame = 0;
    // A non-empty head means a second word before the colon, as in "frame 3 4: press". The upper
    // bound keeps the later cast to int in range.
    if (!head.empty() || !ParseWholeNumber(number, frame) || frame == 0 || frame > INT_MAX) {
        error = "bad frame number \"" + std::string(number) + "\" (frames count from 1)";
        return false;
    }
    const std::string_view verb = TakeWord(rest);
    const auto syntax = std::find_if(kActions.begin(), kActions.end(),
                                     [&](const sActionSyntax& known) { return verb == known.verb; });
    if (syntax == kActions.end()) {
        error = verb.empty()
                    ? std::string("frame ") + std::to_string(frame) + " names no action"
                    : "unknown action \"" + std::string(verb) + "\" (show, click, press, select or event)";
        return false;
    }
    const std::string_view argument = TakeWord(rest);
    if (!rest.empty()) {
        error = std::string("\"") + syntax->verb + "\" takes one word, found \"" + std::string(rest) +
                "\" after it";
        return false;
    }
    if (!argument.empty() && !syntax->takesArgument) {
        error = std::string("\"") + syntax->verb + "\" takes no argument";
        return false;
    }
    if (argument.empty() && syntax->needsArgument) {
        error = std::string("\"") + syntax->verb + "\" needs " +
                (syntax->action == eInputAction::Click ? "an object path" : "an event name");
        return false;
    }
    // The event is filled only after the last check, so a refused entry leaves it as it was.
    event.frame = static_cast<int>(frame);
    event.action = syntax->action;
    event.argument = std::string(argument);
    event.line = line;
    return true;
}

}  // namespace

const char* GetInputActionName(eInputAction action) {
    for (const sActionSyntax& known : kActions) {
        if (known.action == action)
            return known.verb;
    }
    return "";
}

bool ParseRunnerInput(std::string_view text, const std::string& sourceName, std::vector<sInputEvent>& events,
                      std::string& error) {
    events.clear();
    int line = 0;
    while (!text.empty()) {
        ++line;
        const size_t end = text.find('\n');
        // On a last line without a line end, end is npos and substr takes all that is left.
        std::string_view lineText = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // The comment goes before the split at ";", so a ";" inside a comment starts no entry.
        lineText = lineText.substr(0, lineText.find('#'));
        while (!lineText.empty()) {
            const size_t separator = lineText.find(';');
            const std::string_view entry = Trim(lineText.substr(0, separator));
            lineText =
                separator == std::string_view::npos ? std::string_view() : lineText.substr(separator + 1);
            // Empty pieces are allowed, which covers blank lines, a trailing ";" and ";;".
            if (entry.empty())
                continue;
            sInputEvent event;
            std::string reason;
            if (!ParseEntry(entry, line, event, reason)) {
                error = sourceName + ":" + std::to_string(line) + ": " + reason;
                events.clear();
                return false;
            }
            events.push_back(std::move(event));
        }
    }
    // The sort must be stable to keep the written order within a frame: press in 5, show in 2,
    // select in 5 becomes show, press, select.
    std::stable_sort(events.begin(), events.end(),
                     [](const sInputEvent& a, const sInputEvent& b) { return a.frame < b.frame; });
    return true;
}
