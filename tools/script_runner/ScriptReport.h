#pragma once
// The text the headless script runner prints about a running script: the
// profile's variables, where the script threads stand and the hint tree of
// the current state. Plain text, stable between runs, so a run can be
// compared with an earlier one.
//
// Main thread only (the hint collection uses the process-wide hint context).

#include <string>

class cGameProfile;
class cHintNode;
class cScenarioManager;

// One line per variable, "scope.name=value", sorted by scope and then name.
void ReportVariables(const cGameProfile& profile, std::string& out);
// Per kept thread its name (for a named thread) and per frame, bottom first,
// the state and the description of the command it stands at.
void ReportThreads(const cScenarioManager& manager, std::string& out);
// The hint tree of the script's current state, one node per line indented
// by depth: the kind's name, then the node's non-empty fields.
void ReportHints(const cScenarioManager& manager, std::string& out);
// The nodes below tree, indented from depth on.
void ReportHintNodes(const cHintNode& tree, int depth, std::string& out);
