#pragma once
// The answer to the hint button: what to do next, seen from the location the
// player stands in.
//
// The manager never runs a script. It asks the script of its location, and of
// every location that can be reached from it, for the hint trees of their
// current states, turns them into actions and builds a locations graph
// (LocationsGraph.h) whose edges are those actions; things to do lead to the
// goal vertex. A shortest-path search from the start then picks the nearest
// thing to do, and the answer is always an edge that leaves the start: the
// goal action itself when it lies here, else the first move of the shortest
// way (switch location, open a close-up), else a wait.
//
// Edge weights: a waiting command with actions 5 (to the goal), a hidden-object
// scene or an action 10 (to the goal), opening a close-up 100, switching
// location 1000, a pass-through 1000 (to the goal), a location never entered
// 10000 (to itself).
//
// Ties: candidates of equal distance are ordered by cHintAction::Less, then by
// the graph's edge order (a stable sort). Between two equally short ways to a
// vertex the predecessor is the one the search relaxes first (vertices of
// equal distance settle in the order of the search's queue, the out-edges of
// a vertex in insertion order; a later way of equal length never replaces an
// earlier one). Among several edges from one vertex into the chosen vertex
// the earliest inserted is returned.
//
// The hint button's host makes one manager per press, for the innermost
// location then shown; a graph lives for one search (or one use by the
// locations map). The take-and-apply pairs of the last build stay until the
// next, so FindAction can be asked after a search.
//
// Main thread only.

#include "game/logic/LocationsGraph.h"
#include "game/script/HintNode.h"

#include <cstddef>
#include <set>
#include <string>
#include <vector>

class cLocationForm;
class cScenarioScript;

class cGameHintManager {
public:
    // The start vertex is the form's name.
    explicit cGameHintManager(cLocationForm* locationForm);
    // A start by name, for tools and tests that have no form.
    explicit cGameHintManager(std::string startName);

    // Appends at most one action; false when there is nothing to suggest.
    bool FindHint(std::vector<cHintAction>& out, bool verbose);
    // The first take-and-apply pair of the last build whose m_target is the
    // item, copied to out.
    bool FindAction(const std::string& itemName, cHintAction& out) const;
    // Builds the graph for the owning location; returns the start vertex.
    size_t BuildGraph(cLocationsGraph& graph);

    const std::string& GetStartName() const;
    const std::vector<cHintAction>& GetTakeAndApply() const { return m_takeAndApply; }

private:
    // One step of the walk over the locations, kept on an explicit stack so
    // that a long chain of locations costs heap, not the thread's stack. The
    // walk visits in depth-first order: a location first reached by a switch
    // is walked whole before the next action of the state that reached it.
    struct sWalkFrame {
        size_t vertex = 0;
        cScenarioScript* script = nullptr;
        // A location: the states still to walk (0 the current one, 1 "on_run",
        // 2 none) and the visited states of the location outside it.
        bool location = false;
        int phase = 0;
        std::set<std::string> outerVisited;
        // A state: its actions and the next one to take.
        std::vector<cHintAction> actions;
        size_t next = 0;
    };

    void WalkLocations(size_t start, cLocationsGraph& graph);
    void BeginLocation(size_t vertex, cLocationsGraph& graph, std::vector<sWalkFrame>& stack);
    void BeginState(size_t vertex, cScenarioScript& script, std::string stateName, cLocationsGraph& graph,
                    std::vector<sWalkFrame>& stack);
    bool CollectStateActions(size_t vertex, cScenarioScript& script, const std::string& stateName,
                             cLocationsGraph& graph, std::vector<cHintAction>& actions,
                             std::string& nextState);
    // The edge of one action of a state; returns the vertex of a location
    // first reached by it, or kNoVertex.
    size_t AddActionEdge(size_t vertex, const cHintAction& action, cLocationsGraph& graph);
    void CollectActions(const cHintNode& node, std::vector<cHintAction>& out, bool always);
    void MakeActions(const cHintNode& node, std::vector<cHintAction>& out, bool always);
    void CollectBlockers(const cHintNode& node, std::vector<std::string>& out);
    void CollectTakeAndApply(const cHintNode& node, const cHintNode* click);
    size_t AddSwitchEdge(size_t vertex, const cHintAction& action, int32_t weight, cLocationsGraph& graph);

    bool m_verbose = false;
    cLocationForm* m_locationForm = nullptr;
    std::string m_startName;
    std::set<std::string> m_visitedStates;
    std::vector<cHintAction> m_takeAndApply;
};
