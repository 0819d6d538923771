#pragma once
// The developer console's command line (CheatsConsole.h), as plain text
// rules that hold no state:
//
//   #name            shows a profile variable ("hall.door_locked", or a
//   #name=value      name of the current location); with "=" sets it (the
//                    value is everything after the first "=", untrimmed)
//   *path            shows whether the object at the dotted path is visible;
//   *path=state      with "=visible" or "=hidden" shows or hides it
//   anything else    adds one inventory item of that name
//
// While the player types, the rows list the candidates that contain the
// typed text (case-sensitive), in order, at most one a row. Internal
// variables (a "#" candidate with "#_" or "._" in it) are left out unless
// the typed text has "#_" or "._" itself. A candidate of 23 or more
// characters shows as ".." and its last 20.

#include <string>
#include <vector>

enum class eCheatKind : int { Item = 0, Variable, Visibility };

struct sCheatCommand {
    eCheatKind kind = eCheatKind::Item;
    std::string name;   // the item, the variable or the object path
    std::string value;  // after "=": the variable's value or the state
    bool hasValue = false;

    bool operator==(const sCheatCommand&) const = default;
};

sCheatCommand ParseCheatCommand(const std::string& text);
// What a row shows of its candidate.
std::string CheatRowText(const std::string& candidate);
// The candidates a row takes, in order, at most rows of them.
std::vector<std::string> FilterCheatCandidates(const std::vector<std::string>& candidates,
                                               const std::string& typed, size_t rows);
// The scope a "#" text names before its first ".", "" without one.
std::string CheatVariableScope(const std::string& typed);
// Down (or up) from the selected row among the filled ones; -1 is none.
int MoveCheatSelection(int selected, int filled, bool down);
// The completions of a "*" text: without a "." in the path, the top names
// ("*" + each); with one, the children of what the path before its last "."
// names ("*" + that path + "." + child). With "=" typed, each completion is
// offered with "=" and each state.
std::vector<std::string> CheatObjectCandidates(const std::string& typed,
                                               const std::vector<std::string>& topNames,
                                               const std::vector<std::string>& children,
                                               const std::vector<std::string>& states);
