// The welding puzzle's drag: the burner held and the left button down, the
// pointer circling the plate 25 units a frame (two burn marks a frame),
// each frame handing the puzzle the pointer, its pick ray and the button
// as the location's logic does, then updating it by 1/32 s. Marks glow for
// four seconds, so about 256 glow at once: the pool of 200 grows by 50
// twice in the warm-up and then only recycles.
//
// BM_WeldingDrag_Frame measures one frame of the drag after the warm-up:
// "allocs_per_frame" is the heap allocations of one frame (target: 0),
// "pool" the marks made, "marks_per_frame" the marks placed.

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include "engine/resources/ResourceManager.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "game/logic/InventoryRole.h"
#include "game/logic/RoleSlot.h"
#include "game/puzzles/WeldingPuzzle.h"
#include "tests/engine/scene/BoxHitShape.h"
#include "tests/game/logic/PointerFrame.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

constexpr float kWeldFrameTime = 1.0f / 32.0f;
constexpr float kPlate = 400.0f;
// A circle of radius 160 about the plate's middle, 25 units a frame.
constexpr float kCircleRadius = 160.0f;
constexpr float kFrameAngle = 25.0f / kCircleRadius;
constexpr int kWarmUpFrames = 400;

class cBurnerHeld : public cInventoryRole {
public:
    std::string GetSelectedName() override { return HcL8Welding::kBurnerItem; }
    bool HasSelectedItem() override { return true; }
};

// The marks' and the flame's models in a folder of their own, the puzzle
// with its area, plate and one spot far from the path, under the object
// manager's root; all gone with the fixture.
struct sWeldingFixture {
    std::filesystem::path folder;
    cBoxShape plateShape{cBox(cVector3(0.0f, 0.0f, -1.0f), cVector3(kPlate, kPlate, 1.0f))};
    cBurnerHeld burner;
    cInstalledRole<cInventoryRole> installed{&burner};
    cGameObject* holder = nullptr;
    HcL8Welding* welder = nullptr;
    bool held = false;
    float angle = 0.0f;

    sWeldingFixture() {
        RegisterSceneResourceType();
        folder = std::filesystem::temp_directory_path() /
                 ("welding_bench_" + std::to_string(static_cast<long>(::getpid())));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "l8_3_fire.rscene") << R"(<scene><object name="flame"/></scene>)";
        std::ofstream(folder / "l8_3_hole_anim.rscene")
            << R"(<scene><object name="plane01"><object name="piece0"/><object name="piece1"/></object></scene>)";
        GetResourceManager()->AddFile(folder.string());
        holder = new cGameObject("welding_bench", GetObjectManager()->GetRoot());
        welder = new HcL8Welding("welder", holder);
        for (const char* name : {"area", "plane03"}) {
            auto* part = new cGameObject(name, welder);
            part->GetTransform().GetCollisionRef().SetHitShape(&plateShape);
        }
        auto* spot = new cGameObject("welding1", welder);
        cMatrix far;
        far.m[12] = 5000.0f;
        spot->GetTransform().SetLocalMatrix(far);
        holder->UpdateWorld(true, true);
        welder->OnEnter();
    }
    ~sWeldingFixture() {
        delete holder;
        GetResourceManager()->RemoveFile(folder.string());
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    void Frame() {
        angle += kFrameAngle;
        const float x = kPlate / 2.0f + kCircleRadius * std::cos(angle);
        const float y = kPlate / 2.0f + kCircleRadius * std::sin(angle);
        FeedPointerFrame(static_cast<int>(x), static_cast<int>(y), true, held, kWeldFrameTime);
        if (welder->IsMouseOver())
            welder->HandleMouse();
        welder->Update(kWeldFrameTime);
    }
};

void BM_WeldingDrag_Frame(benchmark::State& state) {
    sWeldingFixture fixture;
    for (int i = 0; i < kWarmUpFrames; ++i)
        fixture.Frame();
    const int serialBefore = fixture.welder->GetMarkSerial();
    const uint64_t before = GetAllocationCount();
    for (auto _ : state)
        fixture.Frame();
    const uint64_t allocations = GetAllocationCount() - before;
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = n > 0 ? static_cast<double>(allocations) / n : 0.0;
    state.counters["pool"] = static_cast<double>(fixture.welder->GetMarkPoolSize());
    state.counters["marks_per_frame"] =
        n > 0 ? static_cast<double>(fixture.welder->GetMarkSerial() - serialBefore) / n : 0.0;
}
BENCHMARK(BM_WeldingDrag_Frame)->Unit(benchmark::kMicrosecond);

}  // namespace
