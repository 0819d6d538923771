// A screen's textures loaded as the screen builds them: every texture
// referenced one after another (each decoded by its load) against the same
// textures decoded ahead on the decode pool first (DecodeTexturesAhead) and
// then referenced in the same order, both in each iteration
// (bench/PairedTiming.h; "ratio" is ahead over one by one). Sixteen
// pictures of a location's sizes, twelve PNG and four JPEG, from a mounted
// folder, on a device that records instead of drawing. "workers": the
// decode pool's threads.

#include "bench/PairedTiming.h"
#include "core/Singleton.h"
#include "core/WorkerPool.h"
#include "engine/graphics/Graphics.h"
#include "engine/image/TextureResource.h"
#include "engine/resources/ResourceManager.h"
#include "platform/gpu/RecordingBackend.h"
#include "tools/texture_fixtures/FixtureImages.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Loads every name and drops it again (which unloads it).
bool LoadAndReleaseAll(const std::vector<std::string>& names) {
    bool all = true;
    for (const std::string& name : names) {
        cTextureResource* texture = FindResource<cTextureResource>(name);
        all = all && texture && texture->GetTexture() && !texture->GetTexture()->IsEmpty();
        if (texture)
            texture->Release();
    }
    return all;
}

void BM_TextureLoadAhead(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "load_ahead_XXXXXX").string();
    const std::string folder = ::mkdtemp(pattern.data());
    std::vector<std::string> names;
    for (int i = 0; i < 16; ++i) {
        const bool jpeg = i % 4 == 3;
        names.push_back("picture" + std::to_string(i));
        std::ofstream(folder + "/" + names.back() + (jpeg ? ".jpg" : ".png"), std::ios::binary)
            << (jpeg ? MakeJpeg(512, 384, 3) : MakePng(256 + 16 * i, 320, i % 2 == 0));
    }
    cGraphics* graphics = GetGraphics();
    graphics->OverrideDesktop(1920, 1080, sIntRect{0, 0, 1920, 1040});
    cVideoSettings settings;
    settings.window = true;
    if (!graphics->CreateDeviceWithBackend(settings, std::make_unique<cRecordingBackend>())) {
        state.SkipWithError("no recording device");
        return;
    }
    RegisterTextureTypes(*GetResourceManager(), GetServiceTextureDefaults);
    GetResourceManager()->AddFile(folder);

    cPairedTiming timing;
    for (auto _ : state) {
        bool loaded = true;
        timing.Run(
            [&] {
                DecodeTexturesAhead(names);
                loaded = LoadAndReleaseAll(names) && loaded;
            },
            [&] { loaded = LoadAndReleaseAll(names) && loaded; });
        if (!loaded)
            state.SkipWithError("a texture did not load");
    }
    timing.Report(state, "ahead", "one_by_one");
    state.counters["workers"] = GetDecodePool().GetWorkerCount();

    GetResourceManager()->RemoveFile(folder);
    SingletoneBase::DestroyAll();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace

BENCHMARK(BM_TextureLoadAhead)->Unit(benchmark::kMillisecond)->UseRealTime();
