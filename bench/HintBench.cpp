// The hint button's search over the demo: every script of
// content/data/scripts goes into the script cache at its "main" state (the
// drawer at "closed"), and every object a click names is logged visible and
// clickable in its location's record, so the graph reaches as far as the
// scripts allow.
//
// BM_HintSearch_VsBreadthFirst times one hint press from "hall" (building the
// graph from the scripts' hint trees, the weighted shortest-path search and
// the walk back) against a plain breadth-first search from "hall" to the
// nearest thing to do over the same graph, built once beforehand. "hint_us" is
// the press (target: at most 5000), "bfs_us" the bare search; "vertices" and
// "edges" give the graph's size.

#include "PairedTiming.h"

#include <benchmark/benchmark.h>

#include "engine/resources/Xml.h"
#include "game/commands/ClickCmd.h"
#include "game/commands/CommandTable.h"
#include "game/logic/HintManager.h"
#include "game/script/CommandFactory.h"
#include "game/script/ScenarioScript.h"
#include "game/script/ScriptCache.h"
#include "game/state/LocationRecord.h"
#include "tests/game/script/ScriptTestSupport.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kStart = "hall";

void LogClickTargets(const cCommand& command, LocationFormProfile& record) {
    if (command.GetKeyword() == cClick::Keyword()) {
        for (const auto& child : command.GetChildren()) {
            const std::vector<std::string>& tokens = child->GetAcceptedResults();
            if (tokens.empty())
                continue;
            record.AddCommand(eRecordCode::Visible, tokens.front(), "true");
            record.AddCommand(eRecordCode::ClickEnable, tokens.front(), "1");
        }
    }
    for (const auto& child : command.GetChildren())
        LogClickTargets(*child, record);
}

// The demo's scripts in the cache, the world's profile holding the records.
struct sDemoFixture {
    cScriptWorld* previousWorld = GetScriptWorld();
    std::optional<cFakeScriptWorld> world;
    size_t scripts = 0;

    sDemoFixture() {
        InstallCommandTable();
        if (cCommandFactory::IsCreated())
            FillCommandTable(*cCommandFactory::Get());
        world.emplace();
        cScriptCache::Get()->Clear();
        const std::filesystem::path folder = std::filesystem::path(GAME_SOURCE_DIR) / "content/data/scripts";
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (entry.path().extension() != ".xml")
                continue;
            std::ifstream file(entry.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << file.rdbuf();
            const std::string text = bytes.str();
            cXmlDocument document;
            if (!document.LoadFromMemory(text.data(), text.size(), entry.path().string()))
                continue;
            const std::string name = entry.path().stem().string();
            cScenarioScript* script = cScriptCache::Get()->AddScript(name, document);
            if (!script)
                continue;
            script->SetCurrentState(script->FindState("main") ? "main" : "closed");
            LocationFormProfile& record = world->profile.GetLocationProfile(name);
            for (const auto& [stateName, state] : script->GetStates())
                LogClickTargets(*state, record);
            ++scripts;
        }
    }
    ~sDemoFixture() {
        cScriptCache::Get()->Clear();
        world.reset();
        SetScriptWorld(previousWorld);
    }
};

bool IsGoal(const cHintAction& action) {
    return action.m_kind == static_cast<int32_t>(eHintKind::Action) ||
           action.m_kind == static_cast<int32_t>(eHintKind::Ispy) ||
           action.m_kind == static_cast<int32_t>(eHintKind::Wait);
}

// The fewest hops from start to a vertex with a goal edge; -1 when none.
int BreadthFirst(const std::vector<std::vector<size_t>>& next, const std::vector<char>& goal, size_t start,
                 std::vector<int>& hops, std::deque<size_t>& queue) {
    hops.assign(next.size(), -1);
    queue.clear();
    hops[start] = 0;
    queue.push_back(start);
    while (!queue.empty()) {
        const size_t vertex = queue.front();
        queue.pop_front();
        if (goal[vertex])
            return hops[vertex];
        for (size_t to : next[vertex]) {
            if (hops[to] < 0) {
                hops[to] = hops[vertex] + 1;
                queue.push_back(to);
            }
        }
    }
    return -1;
}

void BM_HintSearch_VsBreadthFirst(benchmark::State& state) {
    sDemoFixture fixture;
    if (fixture.scripts == 0) {
        state.SkipWithError("no demo scripts found");
        return;
    }
    cGameHintManager manager{std::string(kStart)};
    cLocationsGraph graph;
    const size_t start = manager.BuildGraph(graph);
    std::vector<std::vector<size_t>> next(graph.GetVertexCount());
    std::vector<char> goal(graph.GetVertexCount(), 0);
    std::vector<cLocationsGraph::sEdgeView> edges;
    graph.GetEdges(edges);
    for (const cLocationsGraph::sEdgeView& edge : edges) {
        next[edge.m_from].push_back(edge.m_to);
        if (IsGoal(edge.m_edge->m_action))
            goal[edge.m_from] = 1;
    }

    cPairedTiming timing;
    std::vector<cHintAction> out;
    std::vector<int> hops;
    std::deque<size_t> queue;
    for (auto _ : state) {
        timing.Run(
            [&] {
                out.clear();
                benchmark::DoNotOptimize(manager.FindHint(out, false));
            },
            [&] { benchmark::DoNotOptimize(BreadthFirst(next, goal, start, hops, queue)); });
    }
    timing.Report(state, "hint", "bfs");
    state.counters["vertices"] = static_cast<double>(graph.GetVertexCount());
    state.counters["edges"] = static_cast<double>(graph.GetEdgeCount());
    state.counters["scripts"] = static_cast<double>(fixture.scripts);
}
BENCHMARK(BM_HintSearch_VsBreadthFirst)->Unit(benchmark::kMicrosecond);

}  // namespace
