// Reading every entry of a pack through the resource system against raw zlib
// `uncompress` of the same compressed entries (already in memory). Target:
// the resource system keeps at least 0.9 of raw zlib's throughput.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/File.h"
#include "engine/core/FileSystem.h"
#include "engine/core/MemoryStream.h"
#include "engine/resources/DataResource.h"
#include "engine/resources/PackFormat.h"
#include "engine/resources/ResourceFile.h"
#include "engine/resources/ResourceManager.h"

namespace {

constexpr int kEntries = 300;
constexpr size_t kEntrySize = 48 * 1024;

// Text-like content that zlib shrinks about 4:1, different in every entry.
std::string EntryContent(int index) {
    std::string text;
    uint32_t state = 0x9E3779B9u * uint32_t(index + 1);
    static const char* const kWords[] = {"door", "key", "lamp", "garden", "letter", "stair", "clock", "mirror",
                                         "window", "candle", "map", "coin", "rope", "chest", "bridge", "tower"};
    while (text.size() < kEntrySize) {
        state = state * 1664525u + 1013904223u;
        text += kWords[state >> 28];
        text += (state >> 8) % 7 == 0 ? ".\n" : " ";
        if ((state >> 12) % 5 == 0)
            text += std::to_string(state % 1000);
    }
    text.resize(kEntrySize);
    return text;
}

struct cPackFixture {
    std::string folder;
    std::vector<cResource*> resources;
    std::vector<std::vector<uint8_t>> compressed;  // zlib streams, without the size word
    std::vector<uint32_t> decodedSizes;
    int64_t totalBytes = 0;

    cPackFixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pack_bench_XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        std::filesystem::create_directories(folder + "/data");
        for (int i = 0; i < kEntries; ++i)
            std::ofstream(folder + "/data/e" + std::to_string(1000 + i) + ".bin", std::ios::binary)
                << EntryContent(i);

        cResourceManager* manager = GetResourceManager();
        manager->AddFile(folder + "/data");
        {
            cFileStream out(folder + "/data.pack", FILE_CREATE_ALWAYS, FILE_ACCESS_READ | FILE_ACCESS_WRITE, 0);
            manager->SaveFile(folder + "/data", out, PACK_MODE_DEFAULT);
        }
        manager->RemoveFile(folder + "/data");
        manager->AddFile(folder + "/data.pack");
        resources = manager->GetFile(folder + "/data.pack")->GetResources();

        // The raw side gets the very same compressed bytes, read up front.
        auto file = OpenFileForReading(folder + "/data.pack");
        sPackHeader header;
        std::string error;
        bool badMagic = false;
        if (!ReadPackHeader(*file, header, error, badMagic) || header.entries.size() != size_t(kEntries))
            std::abort();
        for (const sPackEntry& e : header.entries) {
            std::vector<uint8_t> bytes(e.size);
            file->Seek(static_cast<int32_t>(e.offset), SEEK_FROM_START);
            file->Read(bytes.data(), e.size);
            decodedSizes.push_back(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                                   uint32_t(bytes[3]) << 24);
            compressed.emplace_back(bytes.begin() + 4, bytes.end());
            totalBytes += decodedSizes.back();
        }
    }
    ~cPackFixture() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

cPackFixture& Fixture() {
    static cPackFixture fixture;
    return fixture;
}

void BM_Pack_RawZlibUncompress(benchmark::State& state) {
    cPackFixture& f = Fixture();
    std::vector<uint8_t> out(kEntrySize);
    for (auto _ : state) {
        for (size_t i = 0; i < f.compressed.size(); ++i) {
            uLongf length = f.decodedSizes[i];
            if (::uncompress(out.data(), &length, f.compressed[i].data(), f.compressed[i].size()) != Z_OK)
                state.SkipWithError("uncompress failed");
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * f.totalBytes);
}

// What a game load does: take a reference (which reads and decodes the
// entry under the resource lock) and drop it (which frees the bytes).
void BM_Pack_ResourceAddRefRelease(benchmark::State& state) {
    cPackFixture& f = Fixture();
    for (auto _ : state) {
        for (cResource* resource : f.resources) {
            resource->AddRef();
            benchmark::DoNotOptimize(static_cast<cDataResource*>(resource)->GetData().GetData());
            resource->Release();
        }
    }
    state.SetBytesProcessed(state.iterations() * f.totalBytes);
}

void BM_Pack_SourceRead(benchmark::State& state) {
    cPackFixture& f = Fixture();
    cMemoryStream out;
    for (auto _ : state) {
        for (cResource* resource : f.resources) {
            if (!resource->GetSource().Read(out))
                state.SkipWithError("read failed");
            benchmark::DoNotOptimize(out.GetData());
        }
    }
    state.SetBytesProcessed(state.iterations() * f.totalBytes);
}

}  // namespace

BENCHMARK(BM_Pack_RawZlibUncompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pack_ResourceAddRefRelease)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pack_SourceRead)->Unit(benchmark::kMillisecond);
