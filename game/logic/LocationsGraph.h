#pragma once
// The weighted directed multigraph the hint search runs on: its vertices are
// locations and close-ups by name, one vertex with the empty name is the goal
// (the things to do), and each edge carries the hint action that moves along
// it. The hint manager builds one per search; the locations map builds one
// and adds edges of its own.
//
// Vertices count from 0 in order of addition; the out-edges of a vertex and
// the list of all edges keep insertion order, so walks over them are
// deterministic. The graph library stays inside LocationsGraph.cpp.
//
// Main thread only.

#include "game/script/HintNode.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct cHintAction {
    int32_t m_kind = static_cast<int32_t>(eHintKind::None);
    std::string m_object;  // the object path to act on
    std::string m_item;    // the inventory item the action needs, "" for none
    // hlSwitchLocation: the destination; hlOpenSubLocAny: the close-up; a
    // take-and-apply pair: the item that the click yields.
    std::string m_target;
    std::string m_cursor;  // hlSwitchLocation: the cursor of the move

    // By kind, then object, item and target as byte strings (not the cursor).
    static bool Less(const cHintAction& a, const cHintAction& b);
    // Object, item and target are all empty.
    bool IsEmpty() const;
};

struct cHintEdge {
    cHintAction m_action;
    int32_t m_weight = 0;
};

class cLocationsGraph {
public:
    static constexpr size_t kNoVertex = static_cast<size_t>(-1);
    static constexpr int32_t kInfinity = 2147483647;

    cLocationsGraph();
    ~cLocationsGraph();
    cLocationsGraph(const cLocationsGraph&) = delete;
    cLocationsGraph& operator=(const cLocationsGraph&) = delete;

    // The vertex of that name (the first one, should two share it), added at
    // the end when there is none.
    size_t GetVertex(const std::string& name);
    // kNoVertex when no vertex has that name; adds nothing.
    size_t FindVertex(const std::string& name) const;
    // Grows the vertex table so that both indices exist (vertices made so
    // have empty names), then appends the edge.
    void AddEdge(size_t from, size_t to, const cHintEdge& edge);

    size_t GetVertexCount() const;
    size_t GetEdgeCount() const;
    // "" for an index outside the table.
    const std::string& GetVertexName(size_t vertex) const;

    struct sEdgeView {
        size_t m_from = 0;
        size_t m_to = 0;
        const cHintEdge* m_edge = nullptr;
    };
    // Every edge in insertion order. The views last until the next AddEdge.
    void GetEdges(std::vector<sEdgeView>& out) const;
    // The out-edges of a vertex in insertion order (none outside the table).
    void GetOutEdges(size_t vertex, std::vector<sEdgeView>& out) const;

    // Dijkstra from start over the edge weights: the distance of every vertex
    // (kInfinity where unreachable) and its predecessor (itself where there
    // is none). Of two equally short ways the one relaxed first stays.
    void ShortestPaths(size_t start, std::vector<int32_t>& distances,
                       std::vector<size_t>& predecessors) const;

    struct sImpl;

private:
    std::unique_ptr<sImpl> m_impl;
};
