#pragma once
// The hint-target walk of the locations map (LocationsMapForm.h), a template
// over the test that tells map locations by name.

#include "game/logic/LocationsGraph.h"

#include <set>
#include <string>
#include <vector>

// The locations credited with a thing to do by the graph's edges (hidden-
// object scenes, actions and waits with a target), each once, in edge order;
// isLocation tells the map's locations by name.
template <class tIsLocation>
std::vector<std::string> FindHintTargets(const cLocationsGraph& graph, const tIsLocation& isLocation) {
    std::vector<cLocationsGraph::sEdgeView> edges;
    graph.GetEdges(edges);
    // The first incoming edge of each vertex, for the walk up.
    std::vector<size_t> firstSource(graph.GetVertexCount(), cLocationsGraph::kNoVertex);
    for (const cLocationsGraph::sEdgeView& edge : edges)
        if (edge.m_to < firstSource.size() && firstSource[edge.m_to] == cLocationsGraph::kNoVertex)
            firstSource[edge.m_to] = edge.m_from;
    std::vector<std::string> targets;
    for (const cLocationsGraph::sEdgeView& edge : edges) {
        const cHintAction& action = edge.m_edge->m_action;
        const auto kind = static_cast<eHintKind>(action.m_kind);
        if (action.IsEmpty() ||
            (kind != eHintKind::Ispy && kind != eHintKind::Action && kind != eHintKind::Wait))
            continue;
        // A cycle of close-ups would walk for ever: each vertex is met once.
        std::set<size_t> seen;
        size_t vertex = edge.m_from;
        while (vertex != cLocationsGraph::kNoVertex && seen.insert(vertex).second &&
               !isLocation(graph.GetVertexName(vertex)))
            vertex = vertex < firstSource.size() ? firstSource[vertex] : cLocationsGraph::kNoVertex;
        if (vertex == cLocationsGraph::kNoVertex || !isLocation(graph.GetVertexName(vertex)))
            continue;
        const std::string& name = graph.GetVertexName(vertex);
        bool listed = false;
        for (const std::string& target : targets)
            listed = listed || target == name;
        if (!listed)
            targets.push_back(name);
    }
    return targets;
}
