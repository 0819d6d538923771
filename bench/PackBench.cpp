// Pack reading and writing through the resource system against raw zlib on
// the same entries, on a mixed corpus like a game's packs: text, XML (stored
// as binary XML), textures (raw DDS texels, PNG, JPEG), compiled models and
// sounds (WAV, Ogg).
// Both sides of a pair are timed in each iteration (bench/PairedTiming.h;
// "ratio" is ours over raw zlib's time).
// Reading: every entry of a pack decoded through the resource system against
// raw zlib `uncompress` of the same compressed entries (already in memory);
// libdeflate alone on them shows what the library itself allows. Target:
// the resource system at least 2.5x raw zlib's throughput (a ratio of 0.4
// or less).
// Writing: packing the loose folder against raw zlib `compress` (default
// level) of the same decoded entries; "stored" counts the bytes written.

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/PairedTiming.h"
#include "core/File.h"
#include "core/FileSystem.h"
#include "core/MemoryStream.h"
#include "engine/resources/DataResource.h"
#include "engine/resources/PackFormat.h"
#include "engine/resources/ResourceFile.h"
#include "engine/resources/ResourceManager.h"
#include "tools/scene_writer/SceneWriter.h"
#include "tools/texture_fixtures/FixtureImages.h"
#include "tools/tone_generator/SoundFileWriter.h"
#include "tools/tone_generator/ToneSynth.h"

namespace {

// A small generator of our own, so the corpus is the same in every run.
struct sRandom {
    uint32_t state;
    uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state;
    }
};

// Text that zlib shrinks about 4:1, different in every entry.
std::string TextEntry(int index, size_t size) {
    std::string text;
    sRandom random{0x9E3779B9u * uint32_t(index + 1)};
    static const char* const kWords[] = {"door",  "key",    "lamp",   "garden", "letter", "stair",
                                         "clock", "mirror", "window", "candle", "map",    "coin",
                                         "rope",  "chest",  "bridge", "tower"};
    while (text.size() < size) {
        const uint32_t state = random.Next();
        text += kWords[state >> 28];
        text += (state >> 8) % 7 == 0 ? ".\n" : " ";
        if ((state >> 12) % 5 == 0)
            text += std::to_string(state % 1000);
    }
    text.resize(size);
    return text;
}

// A location description as the game's XML files look.
std::string XmlEntry(int index, int objects) {
    sRandom random{0x85EBCA6Bu * uint32_t(index + 1)};
    std::string xml = "<?xml version=\"1.0\"?>\n<location name=\"room" + std::to_string(index) + "\">\n";
    for (int i = 0; i < objects; ++i) {
        const uint32_t r = random.Next();
        xml += "  <object name=\"item" + std::to_string(i) + "\" x=\"" + std::to_string(r % 1024) +
               "\" y=\"" + std::to_string((r >> 10) % 768) + "\" layer=\"" + std::to_string((r >> 20) % 8) +
               "\">\n";
        xml += "    <hint text=\"" + TextEntry(int(r % 97), 40 + (r >> 26)) + "\"/>\n";
        xml += "    <action verb=\"use\" script=\"scripts\\room" + std::to_string(index) + "_" +
               std::to_string(i) + ".txt\" once=\"" + ((r & 1) ? "true" : "false") + "\"/>\n  </object>\n";
    }
    return xml + "</location>\n";
}

// Painted-looking BGRA texels: smooth gradients with some grain, so they
// compress about as well as real uncompressed texture art.
std::vector<uint8_t> PaintedTexels(int index, uint32_t side) {
    sRandom random{0xC2B2AE35u * uint32_t(index + 1)};
    std::vector<uint8_t> texels(size_t(side) * side * 4);
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            uint8_t* t = &texels[(size_t(y) * side + x) * 4];
            const uint32_t grain = random.Next() >> 29;
            t[0] = uint8_t(128 + 100 * std::sin((x + index * 13) * 0.031) + grain);
            t[1] = uint8_t(128 + 90 * std::cos((y + index * 7) * 0.027) + grain);
            t[2] = uint8_t((x + y) / 4 + grain);
            t[3] = (x / 32 + y / 32) % 5 == 0 ? 0 : 255;
        }
    return texels;
}

// A compiled model: a rolling terrain grid with normals and texture
// coordinates, written by the scene writer.
std::string ModelEntry(int index, int grid) {
    std::string text = "mesh terrain format=xyz|normal|tex1\n";
    for (int y = 0; y <= grid; ++y)
        for (int x = 0; x <= grid; ++x) {
            const double h = 3.0 * std::sin(x * 0.3 + index) * std::cos(y * 0.2);
            text += "  vertex " + std::to_string(x * 1.5) + " " + std::to_string(h) + " " +
                    std::to_string(y * 1.5) + " " + std::to_string(-0.3 * std::cos(x * 0.3 + index)) +
                    " 0.95 " + std::to_string(0.2 * std::sin(y * 0.2)) + " " +
                    std::to_string(double(x) / grid) + " " + std::to_string(double(y) / grid) + "\n";
        }
    for (int y = 0; y < grid; ++y)
        for (int x = 0; x < grid; ++x) {
            const int a = y * (grid + 1) + x, b = a + 1, c = a + grid + 1, d = c + 1;
            text +=
                "  triangle " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(d) + "\n";
            text +=
                "  triangle " + std::to_string(a) + " " + std::to_string(d) + " " + std::to_string(c) + "\n";
        }
    text += "  material stage=ground\nend\n";
    std::string error;
    const std::vector<uint8_t> bytes = BuildSceneFromText(text, &error);
    if (bytes.empty())
        std::abort();
    return std::string(bytes.begin(), bytes.end());
}

std::string SoundEntry(int index, bool ogg) {
    sToneSettings tone;
    tone.shape = index % 3 == 2 ? WAVE_SQUARE : WAVE_SINE;
    tone.seconds = 1.5;
    tone.rate = 22050;
    tone.volume = 0.4;
    std::vector<sToneNote> notes;
    for (int i = 0; i < 12; ++i)
        notes.push_back({220.0 * std::pow(2.0, ((index * 5 + i * 7) % 24) / 12.0), 0.125});
    const std::vector<int16_t> samples = SynthesizeJingle(notes, tone);
    cMemoryStream out;
    const bool written =
        ogg ? WriteOggVorbis(out, samples, 1, tone.rate, 0.3f) : WriteWav(out, samples, 1, tone.rate);
    if (!written)
        std::abort();
    return std::string(reinterpret_cast<const char*>(out.GetData()), out.GetSize());
}

// The corpus: file name and bytes.
std::vector<std::pair<std::string, std::string>> Corpus() {
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 60; ++i)
        files.emplace_back("text" + std::to_string(i) + ".txt", TextEntry(i, 48 * 1024));
    for (int i = 0; i < 40; ++i)
        files.emplace_back("location" + std::to_string(i) + ".xml", XmlEntry(i, 150));
    const uint32_t masks[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};
    for (int i = 0; i < 12; ++i)
        files.emplace_back("painted" + std::to_string(i) + ".dds",
                           MakeDds(256, 256, nullptr, masks, 32, PaintedTexels(i, 256)));
    for (int i = 0; i < 6; ++i) {
        files.emplace_back("icon" + std::to_string(i) + ".png", MakePng(128 + 32 * i, 128, true));
        files.emplace_back("photo" + std::to_string(i) + ".jpg", MakeJpeg(256, 192 + 16 * i, 3));
    }
    for (int i = 0; i < 12; ++i)
        files.emplace_back("terrain" + std::to_string(i) + ".gscene", ModelEntry(i, 40));
    for (int i = 0; i < 12; ++i)
        files.emplace_back("jingle" + std::to_string(i) + ".wav", SoundEntry(i, false));
    for (int i = 0; i < 4; ++i)
        files.emplace_back("theme" + std::to_string(i) + ".ogg", SoundEntry(i, true));
    return files;
}

class cPackFixture {
public:
    std::string folder;
    std::vector<cResource*> resources;
    // Per entry: the zlib stream without the size word, or the bytes as
    // stored when the writer kept them uncompressed.
    std::vector<std::vector<uint8_t>> encoded;
    std::vector<bool> zlib;
    std::vector<std::vector<uint8_t>> decoded;
    int64_t totalBytes = 0;
    int64_t packedBytes = 0;  // the entries' stored bytes in the pack
    size_t largest = 0;       // decoded size of the largest entry

    cPackFixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pack_bench_XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        std::filesystem::create_directories(folder + "/data");
        for (const auto& [name, bytes] : Corpus())
            std::ofstream(folder + "/data/" + name, std::ios::binary) << bytes;

        cResourceManager* manager = GetResourceManager();
        manager->AddFile(folder + "/data");
        {
            cFileStream out(folder + "/data.pack", FILE_CREATE_ALWAYS, FILE_ACCESS_READ | FILE_ACCESS_WRITE,
                            0);
            manager->SaveFile(folder + "/data", out, PACK_MODE_DEFAULT);
        }
        manager->AddFile(folder + "/data.pack");
        resources = manager->GetFile(folder + "/data.pack")->GetResources();

        // The raw side gets the very same compressed bytes, read up front.
        auto file = OpenFileForReading(folder + "/data.pack");
        sPackHeader header;
        std::string error;
        bool badMagic = false;
        if (!ReadPackHeader(*file, header, error, badMagic) || header.entries.size() != resources.size())
            std::abort();
        for (const sPackEntry& e : header.entries) {
            std::vector<uint8_t> bytes(e.size);
            file->Seek(static_cast<int32_t>(e.offset), eSeekOrigin::Start);
            file->Read(bytes.data(), e.size);
            packedBytes += e.size;
            const bool compressed = header.tables.archivers[e.archiverIndex] == "Zlib";
            zlib.push_back(compressed);
            if (compressed) {
                const uint32_t size = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 |
                                      uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
                encoded.emplace_back(bytes.begin() + 4, bytes.end());
                decoded.emplace_back(size);
            } else {
                decoded.push_back(bytes);
                encoded.push_back(std::move(bytes));
            }
            totalBytes += int64_t(decoded.back().size());
            largest = std::max(largest, decoded.back().size());
        }
        // The decoded bytes, for the raw compressing side.
        for (size_t i = 0; i < encoded.size(); ++i) {
            uLongf length = decoded[i].size();
            if (zlib[i] &&
                (::uncompress(decoded[i].data(), &length, encoded[i].data(), encoded[i].size()) != Z_OK ||
                 length != decoded[i].size()))
                std::abort();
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

// Raw zlib over the corpus: each compressed entry uncompressed from memory,
// each stored one copied.
bool UncompressAll(const cPackFixture& f, std::vector<uint8_t>& out) {
    for (size_t i = 0; i < f.encoded.size(); ++i) {
        if (!f.zlib[i]) {
            std::memcpy(out.data(), f.encoded[i].data(), f.encoded[i].size());
            continue;
        }
        uLongf length = f.decoded[i].size();
        if (::uncompress(out.data(), &length, f.encoded[i].data(), f.encoded[i].size()) != Z_OK)
            return false;
        benchmark::DoNotOptimize(out.data());
    }
    return true;
}

// Every entry read from the pack file and decoded through the resource
// system against raw zlib on the same entries, both in each iteration.
void BM_Pack_Read(benchmark::State& state) {
    cPackFixture& f = Fixture();
    cMemoryStream ours;
    std::vector<uint8_t> reference(f.largest);
    cPairedTiming timing;
    for (auto _ : state) {
        timing.Run(
            [&] {
                for (cResource* resource : f.resources) {
                    if (!resource->GetSource().Read(ours))
                        state.SkipWithError("read failed");
                    benchmark::DoNotOptimize(ours.GetData());
                }
            },
            [&] {
                if (!UncompressAll(f, reference))
                    state.SkipWithError("uncompress failed");
            });
    }
    state.SetBytesProcessed(state.iterations() * f.totalBytes);
    timing.Report(state, "resources", "zlib");
}

// libdeflate alone on the same streams: what the resource system adds to
// the library it decodes with.
void BM_Pack_RawLibdeflate(benchmark::State& state) {
    cPackFixture& f = Fixture();
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    std::vector<uint8_t> out(f.largest);
    for (auto _ : state) {
        for (size_t i = 0; i < f.encoded.size(); ++i) {
            if (!f.zlib[i]) {
                std::memcpy(out.data(), f.encoded[i].data(), f.encoded[i].size());
                continue;
            }
            if (libdeflate_zlib_decompress(decompressor, f.encoded[i].data(), f.encoded[i].size(), out.data(),
                                           f.decoded[i].size(), nullptr) != LIBDEFLATE_SUCCESS)
                state.SkipWithError("libdeflate failed");
            benchmark::DoNotOptimize(out.data());
        }
    }
    libdeflate_free_decompressor(decompressor);
    state.SetBytesProcessed(state.iterations() * f.totalBytes);
}

// What a game load does: take a reference (which reads and decodes the
// entry under the resource lock, and parses the XML) and drop it.
void BM_Pack_ResourceAddRefRelease(benchmark::State& state) {
    cPackFixture& f = Fixture();
    for (auto _ : state) {
        for (cResource* resource : f.resources) {
            resource->AddRef();
            resource->Release();
        }
    }
    state.SetBytesProcessed(state.iterations() * f.totalBytes);
}

// Packing the loose folder (each file read, saved, XML as binary XML, and
// compressed; the pack written to memory) against raw zlib `compress` of
// the same decoded entries, both in each iteration. "stored": the bytes the
// pack keeps of its entries, and what raw zlib would keep.
void BM_Pack_Write(benchmark::State& state) {
    cPackFixture& f = Fixture();
    cMemoryStream pack;
    std::vector<uint8_t> out(compressBound(f.largest));
    int64_t stored = 0;
    cPairedTiming timing;
    for (auto _ : state) {
        timing.Run([&] { GetResourceManager()->SaveFile(f.folder + "/data", pack, PACK_MODE_DEFAULT); },
                   [&] {
                       stored = 0;
                       for (const std::vector<uint8_t>& bytes : f.decoded) {
                           uLongf length = out.size();
                           if (::compress(out.data(), &length, bytes.data(), bytes.size()) != Z_OK)
                               state.SkipWithError("compress failed");
                           stored += int64_t(std::min<size_t>(length + 4, bytes.size()));
                       }
                   });
    }
    state.SetBytesProcessed(state.iterations() * f.totalBytes);
    state.counters["stored"] = double(f.packedBytes);
    state.counters["zlib_stored"] = double(stored);
    timing.Report(state, "pack", "zlib");
}

}  // namespace

BENCHMARK(BM_Pack_Read)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pack_RawLibdeflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pack_ResourceAddRefRelease)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pack_Write)->Unit(benchmark::kMillisecond);
