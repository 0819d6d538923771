/*
 * Turns the text of a console line into a command and works out the suggestions for it. Parsing
 * gives the kind, name and value; the completion functions build candidate strings that begin with
 * the same "#" or "*" as the typed text, so one substring filter serves them all. Nothing here
 * keeps state, so the caller holds the selection and the candidate lists.
 */
#include "game/panel/CheatGrammar.h"

namespace {

constexpr size_t kLongCandidate = 23;
constexpr size_t kShownTail = 20;

bool IsInternal(const std::string& text) {
    return text.find("#_") != std::string::npos || text.find("._") != std::string::npos;
}

}  // namespace

// The first "=" splits the line: "#a=b=c" gives name "a" and value "b=c". "#a=" still has hasValue
// set, with an empty value, which tells setting to empty from merely asking.
sCheatCommand ParseCheatCommand(const std::string& text) {
    sCheatCommand command;
    if (text.empty() || (text[0] != '#' && text[0] != '*')) {
        command.name = text;
        return command;
    }
    command.kind = text[0] == '#' ? eCheatKind::Variable : eCheatKind::Visibility;
    const std::string rest = text.substr(1);
    const size_t equals = rest.find('=');
    command.hasValue = equals != std::string::npos;
    command.name = rest.substr(0, equals);
    if (command.hasValue)
        command.value = rest.substr(equals + 1);
    return command;
}

// A shortened row is 22 characters long, the same as the longest candidate shown whole.
std::string CheatRowText(const std::string& candidate) {
    if (candidate.size() < kLongCandidate)
        return candidate;
    return ".." + candidate.substr(candidate.size() - kShownTail);
}

std::vector<std::string> FilterCheatCandidates(const std::vector<std::string>& candidates,
                                               const std::string& typed, size_t rows) {
    std::vector<std::string> shown;
    const bool showInternal = IsInternal(typed);
    for (const std::string& candidate : candidates) {
        if (shown.size() >= rows)
            break;
        if (!candidate.empty() && candidate[0] == '#' && IsInternal(candidate) && !showInternal)
            continue;
        // An empty typed text is found in any candidate, so it lists them from the start.
        if (candidate.find(typed) != std::string::npos)
            shown.push_back(candidate);
    }
    return shown;
}

std::string CheatVariableScope(const std::string& typed) {
    const size_t dot = typed.find('.');
    if (typed.empty() || typed[0] != '#' || dot == std::string::npos)
        return {};
    return typed.substr(1, dot - 1);
}

// The selection runs through -1 at both ends: with 3 filled rows, down goes -1, 0, 1, 2, -1 and up
// goes -1, 2, 1, 0, -1.
int MoveCheatSelection(int selected, int filled, bool down) {
    if (filled <= 0)
        return -1;
    if (down)
        return selected + 1 >= filled ? -1 : selected + 1;
    return selected < 0 ? filled - 1 : selected - 1;
}

std::vector<std::string> CheatObjectCandidates(const std::string& typed,
                                               const std::vector<std::string>& topNames,
                                               const std::vector<std::string>& children,
                                               const std::vector<std::string>& states) {
    const sCheatCommand command = ParseCheatCommand(typed);
    std::vector<std::string> paths;
    const size_t dot = command.name.rfind('.');
    if (dot == std::string::npos) {
        for (const std::string& name : topNames)
            paths.push_back("*" + name);
    } else {
        const std::string parent = command.name.substr(0, dot);
        for (const std::string& child : children)
            paths.push_back("*" + parent + "." + child);
    }
    if (!command.hasValue)
        return paths;
    std::vector<std::string> withStates;
    for (const std::string& path : paths)
        for (const std::string& state : states)
            withStates.push_back(path + "=" + state);
    return withStates;
}
