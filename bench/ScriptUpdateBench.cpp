// A scenario-script state of 300 commands: groups of a condition on a
// variable with a gated assignment below it ("#count >= 5" answering
// "false", so its "true" branch stays shut) and a switch on a variable with
// an assignment gated by another variable ("#wanted"), closed by an ungated
// assignment that executes. Every pass reads variables through object
// paths, evaluates every gate and walks the whole state.
//
// BM_ScriptUpdate_VsVirtualCalls measures one pass over the state (the
// root's RunStep, as a script thread steps it) against 300 plain virtual
// calls over a vector in the same run: "ratio" is pass time over call time,
// "allocs_per_update" the heap allocations of one pass.
// BM_ScriptHints_Collect collects the state's hint report into one reused
// node with the gates open (about 150 nodes); "allocs_per_collection" is the
// heap allocations of one collection once the node's slots have grown
// (target: 0).

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include "engine/resources/Xml.h"
#include "game/commands/CommandTable.h"
#include "game/script/CommandFactory.h"
#include "game/script/HintNode.h"
#include "game/script/ScenarioScript.h"
#include "tests/game/script/ScriptTestSupport.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kLocation = "bench_room";
constexpr size_t kCommands = 300;
// Commands per group; the closing assignment makes up the rest.
constexpr size_t kGroupSize = 4;

std::string MakeScript() {
    std::string text = "<script><state name=\"room\">";
    for (size_t i = 0; i + kGroupSize < kCommands; i += kGroupSize) {
        text +=
            "<compare_variable><item name=\"#count &gt;= 5\"/>"
            "<set_variables result=\"true\"><item name=\"hit\" arg=\"1\"/></set_variables>"
            "</compare_variable>"
            "<switch_variable><item name=\"#mode\"/>"
            "<set_variables result=\"#wanted\"><item name=\"global.seen\" arg=\"#mode\"/></set_variables>"
            "</switch_variable>";
    }
    // The closing assignment and whatever the groups left over.
    for (size_t i = (kCommands - 1) / kGroupSize * kGroupSize; i < kCommands; ++i)
        text += "<set_variables><item name=\"ticks\" arg=\"#mode\"/></set_variables>";
    return text + "</state></script>";
}

size_t CountCommands(const cCommand& command) {
    size_t count = 1;
    for (const auto& child : command.GetChildren())
        count += CountCommands(*child);
    return count;
}

// The script's world: a profile with the variables the gates read, a host,
// and the script bound to it (no scenario manager: the pass is stepped by
// hand). The earlier world comes back afterwards.
struct sScriptFixture {
    cScriptWorld* previousWorld = GetScriptWorld();
    std::optional<cFakeScriptWorld> world;
    cFakeScriptHost host;
    cScenarioScript script;
    cStateDeclaration* state = nullptr;

    sScriptFixture() {
        InstallCommandTable();
        // A factory made before this run has only the generic commands.
        if (cCommandFactory::IsCreated())
            FillCommandTable(*cCommandFactory::Get());
        world.emplace();
        cXmlDocument document;
        const std::string text = MakeScript();
        if (!document.LoadFromMemory(text.data(), text.size(), "bench script"))
            return;
        script.Build(document, kLocation);
        script.BindLocation(&host, nullptr, kLocation);
        state = script.FindState("room");
        SetGates(false);
    }
    ~sScriptFixture() {
        script.Unbind();
        world.reset();
        SetScriptWorld(previousWorld);
    }
    // Open: both gates of every group let their assignment through.
    void SetGates(bool open) {
        LocationFormProfile& record = world->profile.GetLocationProfile(kLocation);
        record.m_variables["count"] = open ? "9" : "2";
        record.m_variables["mode"] = "idle";
        record.m_variables["wanted"] = open ? "idle" : "busy";
    }
    bool IsUsable(benchmark::State& benchState) const {
        if (state && CountCommands(*state) == kCommands + 1)
            return true;
        benchState.SkipWithError("the bench script did not build into 300 commands");
        return false;
    }
};

// The baseline: one virtual call per command.
class cPlainStep {
public:
    virtual ~cPlainStep() = default;
    virtual int Step(int value) = 0;
};
class cAddStep : public cPlainStep {
public:
    explicit cAddStep(int amount) : m_amount(amount) {}
    int Step(int value) override { return value + m_amount; }

private:
    int m_amount;
};
class cXorStep : public cPlainStep {
public:
    explicit cXorStep(int mask) : m_mask(mask) {}
    int Step(int value) override { return value ^ m_mask; }

private:
    int m_mask;
};

void BM_ScriptUpdate_VsVirtualCalls(benchmark::State& state) {
    sScriptFixture fixture;
    if (!fixture.IsUsable(state))
        return;
    std::vector<std::unique_ptr<cPlainStep>> steps;
    for (size_t i = 0; i < kCommands; ++i) {
        if (i % 2)
            steps.push_back(std::make_unique<cAddStep>(static_cast<int>(i)));
        else
            steps.push_back(std::make_unique<cXorStep>(static_cast<int>(i)));
    }
    fixture.state->RunStep();

    double plainSeconds = 0.0, scriptSeconds = 0.0;
    uint64_t allocations = 0;
    int value = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const auto& step : steps)
            value = step->Step(value);
        benchmark::DoNotOptimize(value);
        const auto t1 = std::chrono::steady_clock::now();
        const uint64_t allocationsBefore = GetAllocationCount();
        benchmark::DoNotOptimize(fixture.state->RunStep());
        allocations += GetAllocationCount() - allocationsBefore;
        const auto t2 = std::chrono::steady_clock::now();
        plainSeconds += std::chrono::duration<double>(t1 - t0).count();
        scriptSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["calls_us"] = n > 0 ? plainSeconds / n * 1e6 : 0.0;
    state.counters["update_us"] = n > 0 ? scriptSeconds / n * 1e6 : 0.0;
    state.counters["ratio"] = plainSeconds > 0 ? scriptSeconds / plainSeconds : 0.0;
    state.counters["allocs_per_update"] = n > 0 ? static_cast<double>(allocations) / n : 0.0;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kCommands));
}
BENCHMARK(BM_ScriptUpdate_VsVirtualCalls)->Unit(benchmark::kMicrosecond);

void BM_ScriptHints_Collect(benchmark::State& state) {
    sScriptFixture fixture;
    if (!fixture.IsUsable(state))
        return;
    fixture.SetGates(true);
    cHintNode report;
    auto collect = [&] {
        report.Clear();
        ClearHintSearchContext();
        fixture.state->CollectHints(report);
    };
    // The first collection grows the slots; later ones reuse them.
    collect();
    const uint64_t before = GetAllocationCount();
    for (auto _ : state) {
        collect();
        benchmark::DoNotOptimize(report.GetChildCount());
    }
    const uint64_t allocations = GetAllocationCount() - before;
    state.counters["nodes"] = static_cast<double>(report.GetChildCount());
    state.counters["allocs_per_collection"] =
        state.iterations() ? static_cast<double>(allocations) / static_cast<double>(state.iterations()) : 0.0;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kCommands));
}
BENCHMARK(BM_ScriptHints_Collect)->Unit(benchmark::kMicrosecond);

}  // namespace
