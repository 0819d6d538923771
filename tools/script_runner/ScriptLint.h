#pragma once
// The script lint: faults of a scenario script that the game would only show
// while playing, or not at all.
//
// A script is checked as text and as the command trees the game builds from
// it. Findings:
//  - an element below a state that is neither "item" nor a keyword (the game
//    skips it with everything inside);
//  - no state "startup" (the location cannot start), a state defined twice
//    (the later one replaces the earlier);
//  - a command whose element the command classes refuse to parse (the state
//    keeps only what came before it);
//  - a command that lacks the parameters it needs: "state", "event" and
//    "call" a state or event name, "thread" its mode and, to kill or ask, the
//    thread's name, "compare_variable" an operator in each condition,
//    "set_variables" a variable name, "switch_variable" its variable;
//  - "call" or "state" naming a state the script lacks;
//  - calls that lead back to their own state (a call cycle never returns);
//  - "sublocation" opening the script's own location (its file name) as a
//    close-up, which the game refuses;
//  - a command that can wait, reached from "on_run" (also through "call"):
//    "on_run" runs in one step each time the location is shown;
//  - a "command" action that is no action at all (it never does anything);
//  - a variable path whose first part is neither a scope of the profile
//    ("global", "gpanel", "parent", the map's and the toy vault's) nor a
//    place (a script of the folder): the game reads it whole as a variable
//    of the asking location, dots included, which is rarely what was meant.
// Apart from the faults, the lint notes every keyword and every "command"
// action that this build only stands in for (it loads, does nothing and
// reports nothing to the hint search). Notes do not fail the lint.
//
// The command classes come from the factory, so the caller installs the
// command table before the first lint (as the game does at start-up).
// Main thread only.

#include <set>
#include <string>
#include <string_view>
#include <vector>

struct sLintFinding {
    std::string file;
    int line = 0;       // 0 when the finding has no single line
    std::string state;  // the state it concerns
    std::string message;
    // A note says what the game cannot do yet; it is no fault of the script.
    bool note = false;
};

// "file:line: state: message" ("file: state: message" without a line);
// a note's message starts with "note: ".
std::string FormatLintFinding(const sLintFinding& finding);

// Appends the findings of one script; file names it in the findings and,
// without folder and extension, the location it belongs to. Call chains of
// any length are walked without deep recursion.
// Variable paths may start with the script's own location or a profile scope.
void LintScript(std::string_view text, const std::string& file, std::vector<sLintFinding>& findings);
// The same, where variable paths may also start with one of the places.
void LintScript(std::string_view text, const std::string& file, const std::set<std::string>& places,
                std::vector<sLintFinding>& findings);
// The faults among the findings (notes left out).
size_t CountLintFaults(const std::vector<sLintFinding>& findings);

// Every "*.xml" directly in the folder, in name order; each script's name
// is a place for the others. False (error says
// why) when the folder or one of its scripts cannot be read.
bool LintScriptFolder(const std::string& folder, std::vector<sLintFinding>& findings, std::string& error);
