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
//    "on_run" runs in one step each time the location is shown.
//
// The command classes come from the factory, so the caller installs the
// command table before the first lint (as the game does at start-up).
// Main thread only.

#include <string>
#include <string_view>
#include <vector>

struct sLintFinding {
    std::string file;
    int line = 0;       // 0 when the finding has no single line
    std::string state;  // the state it concerns
    std::string message;
};

// "file:line: state: message" ("file: state: message" without a line).
std::string FormatLintFinding(const sLintFinding& finding);

// Appends the findings of one script; file names it in the findings and,
// without folder and extension, the location it belongs to. Call chains of
// any length are walked without deep recursion.
void LintScript(std::string_view text, const std::string& file, std::vector<sLintFinding>& findings);

// Every "*.xml" directly in the folder, in name order. False (error says
// why) when the folder or one of its scripts cannot be read.
bool LintScriptFolder(const std::string& folder, std::vector<sLintFinding>& findings, std::string& error);
