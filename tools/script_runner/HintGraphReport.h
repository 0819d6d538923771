#pragma once
// The hint search as the runner shows it to content authors: the graph of
// locations, close-ups and things to do that the hint button would search
// from a start location, and the step it would show.
//
// The runner has no scene, so nothing tells which objects are on screen: an
// object that a click names counts as visible and clickable unless its
// location's record has logged its visibility or click state, and the graph
// then shows every step the scripts allow. The other scripts of the folder
// join the script cache as the profile has them (never entered unless it
// saved them), so a neighbour the run never visited shows as unvisited.
//
// Main thread only; the runner's script world must be installed.

#include <string>

class cGameProfile;

// Appends the report to out. False with error when the folder cannot be
// read.
bool ReportHintGraph(const std::string& folder, const std::string& start, cGameProfile& profile,
                     std::string& out, std::string& error);
