// One frame's draw-order work on a synthetic tree of 10,000 drawable
// objects (100 groups of 100, random draw-order values, opacity, alpha and
// depth, a fifth of them outside the camera's frustum): the collection walk
// with culling on, then the sort of the render list. Measured frame by
// frame against a bare std::sort of 10,000 16-byte keys in the same run;
// the "ratio" counter is walk-and-sort time over bare-sort time (target: at
// most 1.3). "allocs_per_frame" counts heap allocations made by the walk and
// the sort after a first frame (target: 0), through the program's counting
// operator new (AllocationCounter.h).

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include "core/Singleton.h"
#include "engine/graphics/ViewTransform.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/RenderList.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kGroups = 100;
constexpr int kPerGroup = 100;
constexpr size_t kDrawables = size_t(kGroups) * kPerGroup;

// The tree, its camera and a list reserved like the screen view's.
struct sSceneFixture {
    std::unique_ptr<cGameObject> root;
    cViewTransform view;
    RenderList list;

    sSceneFixture() {
        GetObjectManager()->SetCulling(true);
        view.SetOrtho(0.0f, 0.0f, 1024.0f, 768.0f, 0.0f, 1000.0f);
        list.reserve(50000);
        root = std::make_unique<cGameObject>("root", nullptr);
        std::mt19937 random(1234);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        const cBox box(cVector3(-8.0f, -8.0f, -1.0f), cVector3(8.0f, 8.0f, 1.0f));
        for (int g = 0; g < kGroups; ++g) {
            auto* group = new cGameObject("group", root.get());
            for (int i = 0; i < kPerGroup; ++i) {
                auto* object = new cGameObject("item", group);
                object->GetProperties().SetFlag(PF_ALWAYS_COLLECT, true);
                object->GetProperties().SetFlag(PF_OPAQUE, unit(random) < 0.5f);
                object->SetSort(static_cast<int>(unit(random) * 8.0f));
                object->GetTransform().SetColor(1.0f, 1.0f, 1.0f, unit(random) < 0.8f ? 1.0f : 0.5f);
                object->GetTransform().SetLocalBounds(box);
                // One in five lies left of the screen.
                const float x = unit(random) < 0.2f ? -500.0f : unit(random) * 1024.0f;
                cMatrix m = cMatrix::Identity();
                m.SetTranslation(x, unit(random) * 768.0f, 1.0f + unit(random) * 998.0f);
                object->GetTransform().SetLocalMatrix(m);
            }
        }
        root->UpdateWorld(true, true);
    }
    ~sSceneFixture() {
        root.reset();
        SingletoneBase::DestroyAll();
    }

    void Frame() {
        list.clear();
        cViewTransform* camera = &view;
        root->CollectRenderables(list, camera);
        SortRenderList(list);
    }
};

struct sKey16 {
    uint64_t high;
    uint64_t low;
    bool operator<(const sKey16& other) const {
        return high != other.high ? high < other.high : low < other.low;
    }
};

// Random keys and a work copy that each frame sorts afresh.
struct sKeyFixture {
    std::vector<sKey16> source;
    std::vector<sKey16> work;

    sKeyFixture() {
        std::mt19937_64 random(99);
        source.resize(kDrawables);
        for (sKey16& key : source)
            key = {random() % 16, random()};
        work.resize(kDrawables);
    }
    void Frame() {
        std::copy(source.begin(), source.end(), work.begin());
        std::sort(work.begin(), work.end());
    }
};

void BM_DrawOrder_CollectCullSort(benchmark::State& state) {
    sSceneFixture scene;
    scene.Frame();
    const uint64_t before = GetAllocationCount();
    for (auto _ : state) {
        scene.Frame();
        benchmark::DoNotOptimize(scene.list.data());
    }
    const uint64_t allocations = GetAllocationCount() - before;
    state.counters["collected"] = static_cast<double>(scene.list.size());
    state.counters["allocs_per_frame"] =
        state.iterations() ? static_cast<double>(allocations) / static_cast<double>(state.iterations()) : 0.0;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kDrawables));
}
BENCHMARK(BM_DrawOrder_CollectCullSort)->Unit(benchmark::kMicrosecond);

void BM_DrawOrder_StdSort16ByteKeys(benchmark::State& state) {
    sKeyFixture keys;
    for (auto _ : state) {
        keys.Frame();
        benchmark::DoNotOptimize(keys.work.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kDrawables));
}
BENCHMARK(BM_DrawOrder_StdSort16ByteKeys)->Unit(benchmark::kMicrosecond);

// Both sides frame by frame; the iteration time is one frame of each.
void BM_DrawOrder_VsStdSort(benchmark::State& state) {
    sSceneFixture scene;
    sKeyFixture keys;
    scene.Frame();
    keys.Frame();
    double bareSeconds = 0.0, sceneSeconds = 0.0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        keys.Frame();
        benchmark::DoNotOptimize(keys.work.data());
        const auto t1 = std::chrono::steady_clock::now();
        const uint64_t allocationsBefore = GetAllocationCount();
        scene.Frame();
        allocations += GetAllocationCount() - allocationsBefore;
        benchmark::DoNotOptimize(scene.list.data());
        const auto t2 = std::chrono::steady_clock::now();
        bareSeconds += std::chrono::duration<double>(t1 - t0).count();
        sceneSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["bare_us"] = n > 0 ? bareSeconds / n * 1e6 : 0.0;
    state.counters["scene_us"] = n > 0 ? sceneSeconds / n * 1e6 : 0.0;
    state.counters["ratio"] = bareSeconds > 0 ? sceneSeconds / bareSeconds : 0.0;
    state.counters["allocs_per_frame"] = n > 0 ? static_cast<double>(allocations) / n : 0.0;
}
BENCHMARK(BM_DrawOrder_VsStdSort)->Unit(benchmark::kMicrosecond);

}  // namespace
