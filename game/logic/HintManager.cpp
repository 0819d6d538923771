/*
 * Turns the hint trees of script states into weighted graph edges and answers with one action that
 * leaves the start. FindHint builds the graph, picks the nearest candidate edge and follows the
 * predecessors back to the start. The walk behind BuildGraph keeps location and state frames on
 * one stack: CollectStateActions reads a state's trees, and AddActionEdge turns the resulting
 * actions into edges and reports places not seen before, which are walked next. The take-and-apply
 * pairs and the visited states are shared members; BuildGraph clears the pairs, and FindAction
 * answers from them both during the walk and afterwards.
 */
#include "game/logic/HintManager.h"

#include "core/Log.h"
#include "game/logic/GameLogic.h"
#include "game/logic/InventoryRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/logic/SubLocationManager.h"
#include "game/script/ScenarioScript.h"
#include "game/script/ScriptCache.h"
#include "game/script/StateDeclaration.h"

#include <algorithm>
#include <utility>

namespace {

// Costs add up along a way, so nearness decides before kind: an action here costs 10, one inside a
// close-up 100 + 10 = 110, one behind a switch 1000 + 10 = 1010. A pass-through here therefore
// comes after an action in a close-up and before one a switch away.
constexpr int32_t kWaitWeight = 5;
constexpr int32_t kGoalWeight = 10;
constexpr int32_t kCloseUpWeight = 100;
constexpr int32_t kSwitchWeight = 1000;
constexpr int32_t kPassThroughWeight = 1000;
constexpr int32_t kUnvisitedWeight = 10000;

constexpr int32_t Kind(eHintKind kind) {
    return static_cast<int32_t>(kind);
}

const char* KindName(int32_t kind) {
    return GetHintKindName(static_cast<eHintKind>(kind));
}

// A unit is turned into actions or blockers as a whole, without a separate walk over its children.
// A Click without children is not a unit, and CollectActions gets nothing from it.
bool IsActionUnit(const cHintNode& node) {
    return (node.m_kind == eHintKind::Click && node.GetChildCount() > 0) || node.m_kind == eHintKind::Use;
}

}  // namespace

// The form is not owned, and its name is read anew for each build, so it must outlive the
// searches.
cGameHintManager::cGameHintManager(cLocationForm* locationForm) : m_locationForm(locationForm) {}

cGameHintManager::cGameHintManager(std::string startName) : m_startName(std::move(startName)) {}

const std::string& cGameHintManager::GetStartName() const {
    return m_locationForm ? m_locationForm->GetName() : m_startName;
}

bool cGameHintManager::FindHint(std::vector<cHintAction>& out, bool verbose) {
    m_verbose = verbose;
    cLocationsGraph graph;
    const size_t start = BuildGraph(graph);
    m_verbose = false;

    std::vector<cLocationsGraph::sEdgeView> edges;
    graph.GetEdges(edges);
    std::vector<cLocationsGraph::sEdgeView> candidates;
    for (const cLocationsGraph::sEdgeView& edge : edges) {
        const cHintAction& action = edge.m_edge->m_action;
        // A pass-through is not a goal here, so alone it gives no hint. Its edge to the goal
        // vertex still takes part in the search, and once another candidate exists it can be the
        // step returned.
        const bool goal = action.m_kind == Kind(eHintKind::Ispy) ||
                          action.m_kind == Kind(eHintKind::Action) || action.m_kind == Kind(eHintKind::Wait);
        if (goal) {
            if (verbose)
                LOG_INFO("+ Adding action: %s(%s), use \"%s\" on \"%s\"", KindName(action.m_kind),
                         action.m_target.c_str(), action.m_item.c_str(), action.m_object.c_str());
            candidates.push_back(edge);
        } else if (action.m_kind == Kind(eHintKind::OpenSubLocAny) &&
                   IsHiddenObjectListRecorded(action.m_target)) {
            // Such a close-up is a destination in itself, ranked by the distance to its own
            // vertex: opened from the start it stands at 100, ahead of an action one switch away
            // at 1010.
            candidates.push_back(edge);
        }
    }

    if (candidates.empty())
        return false;
    std::vector<int32_t> distances;
    std::vector<size_t> predecessors;
    graph.ShortestPaths(start, distances, predecessors);

    std::stable_sort(candidates.begin(), candidates.end(),
                     [&distances](const cLocationsGraph::sEdgeView& a, const cLocationsGraph::sEdgeView& b) {
                         if (distances[a.m_to] != distances[b.m_to])
                             return distances[a.m_to] < distances[b.m_to];
                         return cHintAction::Less(a.m_edge->m_action, b.m_edge->m_action);
                     });
    // Only the nearest candidate's vertex is used from here on; the action returned is the first
    // step towards it. Example: A switches to B (1000) and B holds an action (10). The goal stands
    // at 1010, its predecessor is B, B's predecessor is A, so the switch from A to B is returned.
    // With a wait in A as well, the goal stands at 5 and the wait is returned.
    size_t x = candidates.front().m_to;
    // The second test ends the loop at a vertex that is its own predecessor, which would otherwise
    // repeat forever.
    while (predecessors[x] != start && predecessors[x] != x)
        x = predecessors[x];

    std::vector<cLocationsGraph::sEdgeView> outEdges;
    graph.GetOutEdges(predecessors[x], outEdges);
    for (const cLocationsGraph::sEdgeView& edge : outEdges) {
        if (edge.m_to == x) {
            out.push_back(edge.m_edge->m_action);
            return true;
        }
    }
    return false;
}

// Leaves out untouched on a miss. During a build it knows only the pairs gathered so far.
bool cGameHintManager::FindAction(const std::string& itemName, cHintAction& out) const {
    for (const cHintAction& pair : m_takeAndApply) {
        if (pair.m_target == itemName) {
            out = pair;
            return true;
        }
    }
    return false;
}

// The graph should come in empty: AddSwitchEdge takes a vertex already present as walked, so a
// place left from an earlier build would get no edges of its own.
size_t cGameHintManager::BuildGraph(cLocationsGraph& graph) {
    const size_t start = graph.GetVertex(GetStartName());
    m_takeAndApply.clear();
    WalkLocations(start, graph);
    return start;
}

void cGameHintManager::WalkLocations(size_t start, cLocationsGraph& graph) {
    std::vector<sWalkFrame> stack;
    BeginLocation(start, graph, stack);
    while (!stack.empty()) {
        sWalkFrame& frame = stack.back();
        const size_t vertex = frame.vertex;
        cScenarioScript& script = *frame.script;
        if (!frame.location) {
            if (frame.next == frame.actions.size()) {
                stack.pop_back();
                continue;
            }
            // Copied, and the index advanced, before BeginLocation: it may push a frame, and a
            // growing vector would leave the frame reference dangling.
            const cHintAction action = frame.actions[frame.next++];
            const size_t reached = AddActionEdge(vertex, action, graph);
            if (reached != cLocationsGraph::kNoVertex)
                BeginLocation(reached, graph, stack);
            continue;
        }
        if (frame.phase == 0) {
            // Set before BeginState for the same reason; afterwards the frame may have moved.
            frame.phase = 1;
            BeginState(vertex, script, script.GetCurrentStateName(), graph, stack);
            continue;
        }
        // Reached once everything above this frame is popped, so the edges of "on_run" are
        // inserted after those of the current state, which matters where the earliest edge wins.
        if (frame.phase == 1) {
            frame.phase = 2;
            if (!IsLocationOnScreen(graph.GetVertexName(vertex)) && script.FindState("on_run"))
                BeginState(vertex, script, "on_run", graph, stack);
            continue;
        }
        // Must happen before the pop, which destroys the saved set. Frames leave in reverse order,
        // so each location gives back exactly the set it took over.
        m_visitedStates.swap(frame.outerVisited);
        if (m_verbose)
            LOG_INFO("--- [ Finished hint @ %30s ] ---------", graph.GetVertexName(vertex).c_str());
        stack.pop_back();
    }
}

void cGameHintManager::BeginLocation(size_t vertex, cLocationsGraph& graph, std::vector<sWalkFrame>& stack) {
    const std::string& name = graph.GetVertexName(vertex);
    // A place reached that is not built yet has no script: no steps there.
    cScenarioScript* script = cScriptCache::Get()->FindScript(name);
    if (m_verbose)
        LOG_INFO("--- [ Looking hint @ %30s ] ---------", name.c_str());
    if (!script) {
        if (m_verbose)
            LOG_INFO("--- [ No script at @ %30s ] ----------", name.c_str());
        return;
    }
    if (!script->GetCurrentState()) {
        // The Action kind makes this self-edge a candidate in FindHint, ranked by the distance to
        // the location itself: 1000 when it is one switch away.
        graph.AddEdge(vertex, vertex,
                      cHintEdge{cHintAction{Kind(eHintKind::Action), {}, {}, {}, {}}, kUnvisitedWeight});
        if (m_verbose) {
            LOG_INFO(" * Location script not loaded - mark as unvisited (with hlAction)");
            LOG_INFO("--- [ Finished hint @ %30s ] ---------", name.c_str());
        }
        return;
    }
    // Each location walks its states with its own visited set; a location
    // reached from inside another's state gets a fresh one, and the outer
    // location's set comes back once it is done, so states naming each
    // other stop whichever script they belong to.
    sWalkFrame& frame = stack.emplace_back();
    frame.vertex = vertex;
    frame.script = script;
    frame.location = true;
    frame.outerVisited.swap(m_visitedStates);
}

void cGameHintManager::BeginState(size_t vertex, cScenarioScript& script, std::string stateName,
                                  cLocationsGraph& graph, std::vector<sWalkFrame>& stack) {
    // A state without actions hands on to the state it switches to, if that
    // was not walked yet.
    for (;;) {
        std::vector<cHintAction> actions;
        std::string nextState;
        // False means the state does not exist, or has neither actions nor a state to hand on to.
        if (!CollectStateActions(vertex, script, stateName, graph, actions, nextState))
            return;
        if (!actions.empty()) {
            sWalkFrame& frame = stack.emplace_back();
            frame.vertex = vertex;
            frame.script = &script;
            frame.actions = std::move(actions);
            return;
        }
        // Stops circles: if "startup" only switches to a second state and that one only switches
        // back, the second round finds "startup" visited and ends.
        if (m_visitedStates.contains(nextState))
            return;
        stateName = std::move(nextState);
    }
}

bool cGameHintManager::CollectStateActions(size_t vertex, cScenarioScript& script,
                                           const std::string& stateName, cLocationsGraph& graph,
                                           std::vector<cHintAction>& actions, std::string& nextState) {
    m_visitedStates.insert(stateName);
    if (m_verbose)
        LOG_INFO("    State: %s", stateName.c_str());
    cStateDeclaration* state = script.FindState(stateName);
    if (!state)
        return false;

    std::vector<cCommand*> processing;
    state->CollectProcessing(processing);
    for (cCommand* command : processing) {
        cHintNode waiting;
        ClearHintSearchContext();
        command->CollectHints(waiting);
        for (const cHintNode& child : waiting.GetChildren())
            CollectTakeAndApply(child, nullptr);
        std::vector<cHintAction> waitingActions;
        // Passing true keeps actions without an object, since here it only matters whether the
        // command leads to anything at all.
        CollectActions(waiting, waitingActions, true);
        std::vector<std::string> blockers;
        CollectBlockers(waiting, blockers);
        // A single blocker is enough to suppress the wait; the names themselves are not used.
        if (!waitingActions.empty() && blockers.empty()) {
            graph.AddEdge(vertex, graph.GetVertex(""),
                          cHintEdge{cHintAction{Kind(eHintKind::Wait), {}, {}, {}, {}}, kWaitWeight});
            if (m_verbose)
                LOG_INFO("    * In-processing commands found!");
        }
    }

    cHintNode tree;
    ClearHintSearchContext();
    state->CollectHints(tree);
    // The pairs must be gathered before this state's edges are added, because AddActionEdge looks
    // them up; otherwise an action needing an item from this same state would be dropped.
    for (const cHintNode& child : tree.GetChildren())
        CollectTakeAndApply(child, nullptr);

    // The opening states count only when their tree holds an Action. Otherwise their actions stay
    // empty and the walk moves on to the state they switch to.
    const bool opening = stateName == "startup" || stateName == "firstrun";
    if (!opening || HasHintKind(tree, eHintKind::Action)) {
        CollectActions(tree, actions, false);
        if (HasHintKind(tree, eHintKind::Ispy))
            actions.push_back(cHintAction{Kind(eHintKind::Ispy), {}, {}, {}, {}});
    }
    if (actions.empty()) {
        const cHintNode* next = cGameLogic::FindHintNode(tree, eHintKind::SwitchState);
        if (!next)
            return false;
        nextState = next->m_target;
    }

    if (m_verbose) {
        for (const cHintAction& action : actions)
            LOG_INFO("    * %s (%s) at \"%s\" with \"%s\"", KindName(action.m_kind), action.m_target.c_str(),
                     action.m_object.c_str(), action.m_item.c_str());
        LOG_INFO("   --- Parsing hints ----------------------------------------");
    }
    return true;
}

size_t cGameHintManager::AddActionEdge(size_t vertex, const cHintAction& action, cLocationsGraph& graph) {
    // An action that needs an item gets an edge only if the item is held or a known take-and-apply
    // pair provides it. The pair is just a proof of that; its contents are not used.
    if (!action.m_item.empty() && !GetRole<cInventoryRole>().HasItem(action.m_item, 1)) {
        cHintAction pair;
        if (!FindAction(action.m_item, pair))
            return cLocationsGraph::kNoVertex;
    }
    switch (static_cast<eHintKind>(action.m_kind)) {
    case eHintKind::OpenSubLocAny:
        return AddSwitchEdge(vertex, action, kCloseUpWeight, graph);
    case eHintKind::SwitchLocation:
        return AddSwitchEdge(vertex, action, kSwitchWeight, graph);
    case eHintKind::Ispy:
    case eHintKind::Action:
        graph.AddEdge(vertex, graph.GetVertex(""), cHintEdge{action, kGoalWeight});
        break;
    case eHintKind::PassThrough:
        graph.AddEdge(vertex, graph.GetVertex(""), cHintEdge{action, kPassThroughWeight});
        break;
    // A take-and-apply action ends here without an edge. It still made the state's action list
    // non-empty, so the state did not hand on to the next one.
    default:
        break;
    }
    return cLocationsGraph::kNoVertex;
}

size_t cGameHintManager::AddSwitchEdge(size_t vertex, const cHintAction& action, int32_t weight,
                                       cLocationsGraph& graph) {
    if (action.m_target.empty()) {
        // The goal vertex is no place to go to.
        LOG_ERROR("hints: %s at \"%s\" in \"%s\" names no place; ignored", KindName(action.m_kind),
                  action.m_object.c_str(), graph.GetVertexName(vertex).c_str());
        return cLocationsGraph::kNoVertex;
    }
    // Asked before GetVertex, which adds the name. The edge is added even to a known place, so a
    // shorter way there still counts, but only a new place is returned for walking; this ends the
    // walk when locations lead back to each other.
    const bool known = graph.FindVertex(action.m_target) != cLocationsGraph::kNoVertex;
    const size_t to = graph.GetVertex(action.m_target);
    graph.AddEdge(vertex, to, cHintEdge{action, weight});
    return known ? cLocationsGraph::kNoVertex : to;
}

void cGameHintManager::CollectActions(const cHintNode& node, std::vector<cHintAction>& out, bool always) {
    if (IsActionUnit(node)) {
        if (!HasHintKind(node, eHintKind::DisableHint))
            MakeActions(node, out, always);
        return;
    }
    // A DisableHint at this level silences only the children without a Click or Use; the others
    // are still descended into and judged on their own.
    const bool silenced = HasHintKind(node, eHintKind::DisableHint);
    for (const cHintNode& child : node.GetChildren()) {
        if (HasHintKind(child, eHintKind::Click) || HasHintKind(child, eHintKind::Use))
            CollectActions(child, out, always);
        else if (!silenced)
            MakeActions(child, out, always);
    }
}

// One node can give several actions. They are copies of a single record refilled step by step, so
// a field set for one kind stays in the later copies until it is overwritten.
void cGameHintManager::MakeActions(const cHintNode& node, std::vector<cHintAction>& out, bool always) {
    cHintAction record{Kind(node.m_kind), node.m_target, node.m_item, {}, {}};
    if (record.m_object.empty() && !always)
        return;
    if (const cHintNode* found = cGameLogic::FindHintNode(node, eHintKind::SwitchLocation)) {
        record.m_kind = Kind(eHintKind::SwitchLocation);
        // The place comes from the node's m_item here, but from m_target for a close-up below.
        record.m_target = found->m_item;
        const cHintNode* cursor = cGameLogic::FindHintNode(node, eHintKind::Cursor);
        record.m_cursor = cursor ? cursor->m_target : "down";
        out.push_back(record);
    }
    if (const cHintNode* found = cGameLogic::FindHintNode(node, eHintKind::OpenSubLocAny)) {
        record.m_kind = Kind(eHintKind::OpenSubLocAny);
        record.m_target = found->m_target;
        out.push_back(record);
    }
    // The three kinds all become plain Action records, one for each kind present, so a node with
    // both a Minigame and a Pickup adds two.
    for (eHintKind kind : {eHintKind::Minigame, eHintKind::Pickup, eHintKind::Action}) {
        if (HasHintKind(node, kind)) {
            record.m_kind = Kind(eHintKind::Action);
            out.push_back(record);
        }
    }
    if (const cHintNode* found = cGameLogic::FindHintNode(node, eHintKind::TakeAndApply)) {
        record.m_kind = Kind(eHintKind::TakeAndApply);
        record.m_item = found->m_item;
        out.push_back(record);
    }
    if (const cHintNode* found = cGameLogic::FindHintNode(node, eHintKind::PassThrough)) {
        record.m_kind = Kind(eHintKind::PassThrough);
        record.m_item = found->m_item;
        out.push_back(record);
    }
}

void cGameHintManager::CollectBlockers(const cHintNode& node, std::vector<std::string>& out) {
    if (IsActionUnit(node)) {
        // The whole unit counts as one blocker, named after the unit when the node found has no
        // target.
        if (const cHintNode* blocker = FindIspyNode(node))
            out.push_back(blocker->m_target.empty() ? node.m_target : blocker->m_target);
        return;
    }
    if (node.m_kind == eHintKind::DisableActive && !node.m_target.empty())
        out.push_back(node.m_target);
    for (const cHintNode& child : node.GetChildren())
        CollectBlockers(child, out);
}

// The click passed down is the outermost one: once set, a nested Click does not replace it. A
// TakeAndApply outside any click gives no pair.
void cGameHintManager::CollectTakeAndApply(const cHintNode& node, const cHintNode* click) {
    if (click) {
        if (node.m_kind == eHintKind::TakeAndApply)
            m_takeAndApply.push_back(
                cHintAction{Kind(eHintKind::TakeAndApply), click->m_target, {}, node.m_target, {}});
    } else if (node.m_kind == eHintKind::Click) {
        click = &node;
    }
    for (const cHintNode& child : node.GetChildren())
        CollectTakeAndApply(child, click);
}
