// Merging a target object's subtree: 5,000 sprites of 6 vertices (30,000
// vertices, 30,000 indices, three textures) moved every frame, so every
// vertex is transformed and written again, on the recording device. The
// reference is a plain sprite batcher in the same run: it copies the same
// source vertices, transformed by each sprite's matrix and with its packed
// colour, into one array and appends their indices. "ratio" is merge time
// over batcher time (target: at most 1.5); only the build (or the batch) is
// timed, not the update that marks the sprites moved.

#include <benchmark/benchmark.h>

#include "bench/PairedTiming.h"
#include "core/Singleton.h"
#include "engine/graphics/Graphics.h"
#include "engine/image/TextureResource.h"
#include "engine/model/GSceneResource.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/GeometryObject.h"
#include "engine/scene/TargetGeometry.h"
#include "platform/gpu/RecordingBackend.h"
#include "tools/scene_writer/SceneWriter.h"
#include "tools/texture_fixtures/FixtureImages.h"

#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSprites = 5000;
constexpr uint32_t kSpriteVertices = 6;

// Two separate triangles per sprite, as a sprite batch without shared
// corners writes them.
std::string MosaicSceneText() {
    std::string text;
    for (const char* name : {"a", "b", "c"}) {
        text += std::string("mesh ") + name + "\n";
        text += "  vertex 0 0 0 0 1\n  vertex 0 8 0 0 0\n  vertex 8 8 0 1 0\n";
        text += "  vertex 0 0 0 0 1\n  vertex 8 8 0 1 0\n  vertex 8 0 0 1 1\n";
        text += "  triangle 0 1 2\n  triangle 3 4 5\n";
        text += std::string("  material stage=") + name + "\nend\n";
    }
    return text;
}

struct sMergeFixture {
    std::string folder;
    std::unique_ptr<cGameObject> root;
    RenderList list;
    RenderList outer;
    // Its buffers go before the graphics device (the destructor resets it
    // ahead of the services).
    std::unique_ptr<cTargetGeometry> geometry = std::make_unique<cTargetGeometry>();
    bool ready = false;

    // The batcher's side: each sprite's source vertices (x y z u v).
    std::vector<float> source;
    std::vector<uint8_t> batch;
    std::vector<uint16_t> batchIndices;

    sMergeFixture() {
        cVideoSettings settings;
        settings.window = true;
        if (!GetGraphics()->CreateDeviceWithBackend(settings, std::make_unique<cRecordingBackend>()))
            return;
        RegisterTextureTypes(*GetResourceManager(), GetServiceTextureDefaults);
        RegisterGSceneResourceType();
        std::string pattern = (std::filesystem::temp_directory_path() / "target_bench_XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            return;
        folder = pattern;
        std::string error;
        const std::vector<uint8_t> scene = BuildSceneFromText(MosaicSceneText(), &error);
        std::ofstream(folder + "/sprites.gscene", std::ios::binary)
            .write(reinterpret_cast<const char*>(scene.data()), std::streamsize(scene.size()));
        for (const char* name : {"a", "b", "c"})
            std::ofstream(folder + "/" + name + ".png", std::ios::binary) << MakePng(8, 8, false);
        GetResourceManager()->AddFile(folder);

        geometry->SetTexture(kTargetVertexFormat, "");
        root = std::make_unique<cGameObject>("root", nullptr);
        for (int i = 0; i < kSprites; ++i) {
            auto* sprite = new cGeometryObject("sprite", root.get());
            const char* model = i < kSprites / 3       ? "sprites.a"
                                : i < 2 * kSprites / 3 ? "sprites.b"
                                                       : "sprites.c";
            sprite->SetModel(model);
            sprite->GetTransform().SetLocalMatrix(Placement(i));
            list.push_back({sprite, nullptr, 0});
        }
        root->UpdateWorld(true, true);
        const float corners[6][5] = {{0, 0, 0, 0, 1}, {0, 8, 0, 0, 0}, {8, 8, 0, 1, 0},
                                     {0, 0, 0, 0, 1}, {8, 8, 0, 1, 0}, {8, 0, 0, 1, 1}};
        for (int i = 0; i < kSprites; ++i)
            for (const auto& corner : corners)
                source.insert(source.end(), corner, corner + 5);
        batch.resize(size_t(kSprites) * kSpriteVertices * 24);
        batchIndices.resize(size_t(kSprites) * kSpriteVertices);
        Merge();
        ready = geometry->GetIndexCount() == kSprites * kSpriteVertices && outer.empty();
    }
    ~sMergeFixture() {
        root.reset();
        geometry.reset();
        if (!folder.empty())
            GetResourceManager()->RemoveFile(folder);
        SingletoneBase::DestroyAll();
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }

    static cMatrix Placement(int i) {
        cMatrix m;
        m.SetTranslation(float(i % 100) * 10.0f, float(i / 100) * 10.0f, 0.0f);
        return m;
    }

    // What a frame of moving sprites leaves: every world matrix updated.
    void Move() { root->UpdateWorld(true, false); }
    void Merge() {
        outer.clear();
        geometry->Build(list, outer);
    }

    // The reference: the same vertices into one array, indices appended.
    // Kept out of line so that an instruction count can tell it apart.
    [[gnu::noinline]] void Batch() {
        uint8_t* write = batch.data();
        const float* read = source.data();
        uint16_t* index = batchIndices.data();
        uint16_t base = 0;
        for (const sRenderEntry& entry : list) {
            const cObjectTransform& transform = entry.object->GetTransform();
            const cMatrix& world = transform.GetWorldMatrix();
            const cColor& c = transform.GetWorldColor();
            const uint32_t argb = uint32_t(c.a * 255.0f + 0.5f) << 24 | uint32_t(c.r * 255.0f + 0.5f) << 16 |
                                  uint32_t(c.g * 255.0f + 0.5f) << 8 | uint32_t(c.b * 255.0f + 0.5f);
            for (uint32_t v = 0; v < kSpriteVertices; ++v, read += 5, write += 24) {
                const cVector3 p = Vec3Transform(cVector3(read[0], read[1], read[2]), world);
                std::memcpy(write, &p, 12);
                std::memcpy(write + 12, &argb, 4);
                std::memcpy(write + 16, read + 3, 8);
                *index++ = uint16_t(base + v);
            }
            base = uint16_t(base + kSpriteVertices);
        }
    }
};

void BM_TargetGeometry_MergeVsSpriteBatcher(benchmark::State& state) {
    sMergeFixture fixture;
    if (!fixture.ready) {
        state.SkipWithError("the sprites were not merged");
        return;
    }
    cPairedTiming timing;
    for (auto _ : state) {
        fixture.Move();
        timing.Run([&] { fixture.Merge(); }, [&] { fixture.Batch(); });
        benchmark::DoNotOptimize(fixture.batch.data());
    }
    timing.Report(state, "merge", "batch");
    state.counters["runs"] = static_cast<double>(fixture.geometry->GetBatches().size());
}
BENCHMARK(BM_TargetGeometry_MergeVsSpriteBatcher)->Unit(benchmark::kMicrosecond);

}  // namespace
