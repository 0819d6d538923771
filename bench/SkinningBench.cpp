// Skinning on the processor: 10,000 vertices of 4 influences each, a chain
// of 8 bones turned by a playing clip, on the recording device. Each frame
// the skinned controller blends its bones and writes every vertex position
// into the instance's own vertex copy. The reference is a plain loop in the
// same run that applies the same skin matrices with the same weights to the
// same source positions and writes them into an array of the same stride.
// "ratio" is controller time over loop time (target: at most 1.2);
// "allocations" counts heap allocations per controller frame (target: 0).

#include <benchmark/benchmark.h>

#include "bench/PairedTiming.h"
#include "AllocationCounter.h"
#include "core/Singleton.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/model/AnimationController.h"
#include "engine/model/GSceneResource.h"
#include "engine/model/ModelInstance.h"
#include "engine/model/SceneData.h"
#include "engine/resources/ResourceManager.h"
#include "platform/gpu/RecordingBackend.h"
#include "tools/scene_writer/SceneWriter.h"

#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kVertices = 10000;
constexpr uint32_t kBones = 8;
constexpr uint32_t kInfluences = 4;
constexpr float kWeights[kInfluences] = {0.4f, 0.3f, 0.2f, 0.1f};

// Vertex v is moved by bones v, v + 1, v + 2 and v + 3 (modulo 8).
uint32_t BoneOf(uint32_t vertex, uint32_t influence) {
    return (vertex + influence) % kBones;
}

std::string SkinnedSceneText() {
    std::string text = "mesh skin format=xyz|normal|tex1\n";
    for (uint32_t v = 0; v < kVertices; ++v)
        text += "  vertex " + std::to_string(v % 100) + " " + std::to_string(v / 100) + " 0 0 0 -1 0 0\n";
    text += "end\nkeytimes skin 0 1 2\nskin skin\n";
    for (uint32_t b = 0; b < kBones; ++b) {
        text += "  bone b" + std::to_string(b);
        if (b > 0)
            text += " parent=b" + std::to_string(b - 1) + " position=12,0,0";
        text += "\n  track b" + std::to_string(b) + " rotation=0,0,0,1;0,0,0.0872,0.9962;0,0,0,1\n";
    }
    for (uint32_t b = 0; b < kBones; ++b)
        for (uint32_t i = 0; i < kInfluences; ++i) {
            text += "  influence b" + std::to_string(b);
            for (uint32_t v = 0; v < kVertices; ++v)
                if (BoneOf(v, i) == b)
                    text += " " + std::to_string(v) + ":" + std::to_string(kWeights[i]);
            text += "\n";
        }
    text += "end\nclip skin sway start=0 end=2\n";
    return text;
}

struct sSkinFixture {
    std::string folder;
    std::unique_ptr<cModelInstance> instance;
    cAnimationController* controller = nullptr;
    bool ready = false;

    // The loop's side: source positions, each vertex's bones, the matrices.
    std::vector<float> source;
    std::vector<uint32_t> bones;  // kInfluences per vertex
    std::vector<float> weights;   // kInfluences per vertex
    std::vector<cMatrix> matrices;
    std::vector<uint8_t> out;
    uint32_t stride = 0;

    sSkinFixture() {
        cVideoSettings settings;
        settings.window = true;
        if (!GetGraphics()->CreateDeviceWithBackend(settings, std::make_unique<cRecordingBackend>()))
            return;
        RegisterGSceneResourceType();
        std::string pattern = (std::filesystem::temp_directory_path() / "skin_bench_XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            return;
        folder = pattern;
        std::string error;
        const std::vector<uint8_t> scene = BuildSceneFromText(SkinnedSceneText(), &error);
        if (scene.empty())
            return;
        std::ofstream(folder + "/skinned.gscene", std::ios::binary)
            .write(reinterpret_cast<const char*>(scene.data()), std::streamsize(scene.size()));
        GetResourceManager()->AddFile(folder);

        instance = std::make_unique<cModelInstance>("skinned.skin");
        controller = instance->GetAnimationController();
        if (!controller || !instance->HasOwnVertices())
            return;
        cAnimationPlayParams params;
        params.clipName = "sway";
        controller->SetClipLength("sway", 2.0f);
        if (!controller->Play(0, params))
            return;
        Frame();

        stride = instance->GetVertexBuffer()->GetStride();
        const auto* vertices =
            static_cast<const uint8_t*>(instance->GetMesh()->LockVertices(eBufferLockKind::ReadOnly));
        if (!vertices)
            return;
        for (uint32_t v = 0; v < kVertices; ++v) {
            float p[3];
            std::memcpy(p, vertices + size_t(v) * stride, sizeof(p));
            source.insert(source.end(), p, p + 3);
            for (uint32_t i = 0; i < kInfluences; ++i) {
                bones.push_back(BoneOf(v, i));
                weights.push_back(kWeights[i]);
            }
        }
        instance->GetMesh()->UnlockVertices();
        out.assign(size_t(kVertices) * stride, 0);
        for (uint32_t b = 0; b < kBones; ++b)
            matrices.push_back(controller->GetBoneMatrix("b" + std::to_string(b)));
        ready = true;
    }
    ~sSkinFixture() {
        instance.reset();
        if (!folder.empty())
            GetResourceManager()->RemoveFile(folder);
        SingletoneBase::DestroyAll();
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }

    void Frame() {
        controller->Update(1.0f / 60.0f);
        controller->ApplyToVertices(nullptr);
    }

    // The reference: every vertex, its four matrices, weighted, written.
    // Kept out of line so that an instruction count can tell it apart.
    [[gnu::noinline]] void Loop() {
        const float* p = source.data();
        const uint32_t* b = bones.data();
        const float* w = weights.data();
        uint8_t* write = out.data();
        for (uint32_t v = 0; v < kVertices;
             ++v, p += 3, b += kInfluences, w += kInfluences, write += stride) {
            float x = 0.0f, y = 0.0f, z = 0.0f;
            for (uint32_t i = 0; i < kInfluences; ++i) {
                const float* m = matrices[b[i]].m;
                x += w[i] * (p[0] * m[0] + p[1] * m[4] + p[2] * m[8] + m[12]);
                y += w[i] * (p[0] * m[1] + p[1] * m[5] + p[2] * m[9] + m[13]);
                z += w[i] * (p[0] * m[2] + p[1] * m[6] + p[2] * m[10] + m[14]);
            }
            const float q[3] = {x, y, z};
            std::memcpy(write, q, sizeof(q));
        }
    }
};

void BM_Skinning_ControllerVsPlainLoop(benchmark::State& state) {
    sSkinFixture fixture;
    if (!fixture.ready) {
        state.SkipWithError("the skinned mesh did not play");
        return;
    }
    cPairedTiming timing;
    for (auto _ : state) {
        timing.Run([&] { fixture.Frame(); }, [&] { fixture.Loop(); });
        benchmark::DoNotOptimize(fixture.out.data());
    }
    timing.Report(state, "skin", "loop");
}
BENCHMARK(BM_Skinning_ControllerVsPlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
