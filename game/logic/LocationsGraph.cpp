/*
 * Keeps a directed multigraph in a Boost adjacency list, beside an index from name to vertex, and
 * runs Dijkstra over it. Vertices enter by name through GetVertex or without a name through
 * AddEdge, and both paths use AddVertex so that the index keeps up with the graph. Nothing is ever
 * removed, so a vertex index stays valid as long as the graph lives.
 */
#include "game/logic/LocationsGraph.h"

#include "core/Log.h"

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

#include <algorithm>
#include <tuple>
#include <unordered_map>

namespace {

struct sVertexName {
    std::string m_name;
};

// Out- and in-edges per vertex in vectors, all edges in one list: both keep
// insertion order, and parallel edges are allowed.
using tGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::bidirectionalS, sVertexName, cHintEdge,
                                     boost::no_property, boost::listS>;

// GetVertexName returns a reference to this string for an index outside the table, so it cannot be
// a local there.
const std::string kNoName;

}  // namespace

struct cLocationsGraph::sImpl {
    tGraph m_graph;
    // Each name's first vertex: a search over a large map looks names up
    // once per edge.
    std::unordered_map<std::string, size_t> m_byName;

    size_t AddVertex(const std::string& name) {
        const size_t vertex = boost::add_vertex(sVertexName{name}, m_graph);
        // emplace leaves an existing entry alone, so the first vertex of a name stays the one
        // found: with nameless vertices 2 and 3, the empty name still leads to 2.
        m_byName.emplace(name, vertex);
        return vertex;
    }
};

bool cHintAction::Less(const cHintAction& a, const cHintAction& b) {
    return std::tie(a.m_kind, a.m_object, a.m_item, a.m_target) <
           std::tie(b.m_kind, b.m_object, b.m_item, b.m_target);
}

bool cHintAction::IsEmpty() const {
    return m_object.empty() && m_item.empty() && m_target.empty();
}

cLocationsGraph::cLocationsGraph() : m_impl(std::make_unique<sImpl>()) {}

cLocationsGraph::~cLocationsGraph() = default;

size_t cLocationsGraph::FindVertex(const std::string& name) const {
    const auto found = m_impl->m_byName.find(name);
    return found == m_impl->m_byName.end() ? kNoVertex : found->second;
}

size_t cLocationsGraph::GetVertex(const std::string& name) {
    const size_t found = FindVertex(name);
    if (found != kNoVertex)
        return found;
    return m_impl->AddVertex(name);
}

void cLocationsGraph::AddEdge(size_t from, size_t to, const cHintEdge& edge) {
    tGraph& graph = m_impl->m_graph;
    cHintEdge added = edge;
    if (added.m_weight < 0) {
        // The search needs weights of 0 or more.
        LOG_ERROR("hint graph: edge %zu -> %zu has weight %d; taken as 0", from, to, added.m_weight);
        added.m_weight = 0;
    }
    // Indices count from 0, so the table must hold more vertices than the larger index: an edge 0
    // -> 3 in an empty graph first adds four. If no vertex had the empty name before, the first
    // one added here becomes the one FindVertex returns for it.
    while (boost::num_vertices(graph) <= std::max(from, to))
        m_impl->AddVertex(kNoName);
    boost::add_edge(from, to, added, graph);
}

size_t cLocationsGraph::GetVertexCount() const {
    return boost::num_vertices(m_impl->m_graph);
}

size_t cLocationsGraph::GetEdgeCount() const {
    return boost::num_edges(m_impl->m_graph);
}

const std::string& cLocationsGraph::GetVertexName(size_t vertex) const {
    if (vertex >= GetVertexCount())
        return kNoName;
    return m_impl->m_graph[vertex].m_name;
}

void cLocationsGraph::GetEdges(std::vector<sEdgeView>& out) const {
    const tGraph& graph = m_impl->m_graph;
    out.clear();
    // Each view holds the address of the edge stored in the graph, not a copy, so it must not
    // outlive the graph.
    for (auto [it, end] = boost::edges(graph); it != end; ++it)
        out.push_back({boost::source(*it, graph), boost::target(*it, graph), &graph[*it]});
}

void cLocationsGraph::GetOutEdges(size_t vertex, std::vector<sEdgeView>& out) const {
    const tGraph& graph = m_impl->m_graph;
    out.clear();
    if (vertex >= GetVertexCount())
        return;
    for (auto [it, end] = boost::out_edges(vertex, graph); it != end; ++it)
        out.push_back({vertex, boost::target(*it, graph), &graph[*it]});
}

void cLocationsGraph::ShortestPaths(size_t start, std::vector<int32_t>& distances,
                                    std::vector<size_t>& predecessors) const {
    const tGraph& graph = m_impl->m_graph;
    const size_t count = boost::num_vertices(graph);
    // Both outputs are filled before the start is checked, so a start outside the table still
    // gives full-size results: every distance kInfinity and every vertex its own predecessor.
    distances.assign(count, kInfinity);
    predecessors.resize(count);
    for (size_t vertex = 0; vertex < count; ++vertex)
        predecessors[vertex] = vertex;
    if (start >= count)
        return;
    // Plain pointers serve as property maps because vecS makes the vertices the indices 0 to count
    // - 1. The search writes through them without growing anything, so both vectors must already
    // have count elements.
    boost::dijkstra_shortest_paths(graph, start,
                                   boost::predecessor_map(predecessors.data())
                                       .distance_map(distances.data())
                                       .weight_map(boost::get(&cHintEdge::m_weight, graph))
                                       .distance_inf(kInfinity));
}
