// Texture decoding against the libraries alone on the same bytes, both
// timed in each iteration (bench/PairedTiming.h; "ratio" is ours over the
// library's): PNG through the engine's image reader against stb_image, JPEG
// through cJpegDecoder against libjpeg-turbo decoding straight to BGRA
// (target: the engine within 1.1x of each). DDS and uncompressed PVR reading against a
// plain copy of their texel bytes, to show what the header checks cost.

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <stb/stb_image.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "bench/PairedTiming.h"
#include "engine/image/ImageFile.h"
#include "engine/image/JpegDecoder.h"
#include "engine/image/PvrFormat.h"
#include "tools/texture_fixtures/FixtureImages.h"
#include "tools/texture_fixtures/PvrGimFixtures.h"

namespace {

constexpr uint32_t kSide = 512;

struct sFiles {
    std::string png = MakePng(kSide, kSide, true);
    std::string jpeg = MakeJpeg(kSide, kSide, 3);
    std::string dds;
    tBytes pvr = MakePatternPvr(PVR_RGBA_8888, kSide, kSide);
    std::vector<uint8_t> texels = PatternBgra(kSide, kSide, true);

    sFiles() {
        const uint32_t masks[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};
        dds = MakeDds(kSide, kSide, nullptr, masks, 32, texels);
    }
};

const sFiles& Files() {
    static const sFiles files;
    return files;
}

std::span<const uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

void SetBytes(benchmark::State& state, size_t bytes) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// PNG through the engine's image reader against stb_image on the same
// bytes, both in each iteration.
void BM_Png(benchmark::State& state) {
    const auto bytes = Bytes(Files().png);
    cPairedTiming timing;
    for (auto _ : state) {
        sDecodedImage image;
        stbi_uc* rgba = nullptr;
        timing.Run(
            [&] {
                if (DecodeImageFile(bytes, "bench.png", image) != IMAGE_DECODED)
                    state.SkipWithError("png not decoded");
            },
            [&] {
                int width = 0, height = 0, components = 0;
                rgba =
                    stbi_load_from_memory(bytes.data(), int(bytes.size()), &width, &height, &components, 4);
                if (!rgba)
                    state.SkipWithError("png not decoded by stb_image");
            });
        benchmark::DoNotOptimize(image.texels.data());
        benchmark::DoNotOptimize(rgba);
        stbi_image_free(rgba);
    }
    SetBytes(state, size_t(kSide) * kSide * 4);
    timing.Report(state, "engine", "stb");
}

// JPEG through cJpegDecoder against libjpeg-turbo decoding straight to BGRA.
void BM_Jpeg(benchmark::State& state) {
    const auto bytes = Bytes(Files().jpeg);
    std::vector<uint8_t> ours(size_t(kSide) * kSide * 4);
    std::vector<uint8_t> reference(ours.size());
    cPairedTiming timing;
    for (auto _ : state) {
        timing.Run(
            [&] {
                cJpegDecoder jpeg;
                if (!jpeg.Open(bytes, "bench.jpg") || !jpeg.DecodeColour(ours.data(), kSide * 4))
                    state.SkipWithError("jpeg not decoded");
            },
            [&] {
                jpeg_decompress_struct info;
                jpeg_error_mgr error;
                info.err = jpeg_std_error(&error);
                jpeg_create_decompress(&info);
                jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
                jpeg_read_header(&info, TRUE);
                info.out_color_space = JCS_EXT_BGRA;
                jpeg_start_decompress(&info);
                while (info.output_scanline < info.output_height) {
                    JSAMPROW row = reference.data() + size_t(info.output_scanline) * kSide * 4;
                    jpeg_read_scanlines(&info, &row, 1);
                }
                jpeg_finish_decompress(&info);
                jpeg_destroy_decompress(&info);
            });
        benchmark::DoNotOptimize(ours.data());
        benchmark::DoNotOptimize(reference.data());
    }
    SetBytes(state, ours.size());
    timing.Report(state, "engine", "turbo");
}

void BM_DdsEngine(benchmark::State& state) {
    const auto bytes = Bytes(Files().dds);
    for (auto _ : state) {
        sDecodedImage image;
        if (DecodeImageFile(bytes, "bench.dds", image) != IMAGE_DECODED)
            state.SkipWithError("dds not decoded");
        benchmark::DoNotOptimize(image.texels.data());
    }
    SetBytes(state, Files().texels.size());
}

void BM_PvrEngine(benchmark::State& state) {
    const std::span<const uint8_t> bytes(Files().pvr);
    for (auto _ : state) {
        sPvrImage image;
        if (ReadPvrImage(bytes, "bench.pvr", image) != ePvrRead::Read)
            state.SkipWithError("pvr not read");
        std::vector<uint8_t> texels(image.texels.begin(), image.texels.end());
        benchmark::DoNotOptimize(texels.data());
    }
    SetBytes(state, Files().texels.size());
}

// The PVR's R G B A bytes turned into B G R A: the conversion upload needs.
void BM_PvrEngineToBgra(benchmark::State& state) {
    const std::span<const uint8_t> bytes(Files().pvr);
    for (auto _ : state) {
        sPvrImage image;
        sBgraImage bgra;
        if (ReadPvrImage(bytes, "bench.pvr", image) != ePvrRead::Read || !PvrImageToBgra(image, bgra))
            state.SkipWithError("pvr not read");
        benchmark::DoNotOptimize(bgra.pixels.data());
    }
    SetBytes(state, Files().texels.size());
}

void BM_TexelCopy(benchmark::State& state) {
    const std::vector<uint8_t>& source = Files().texels;
    for (auto _ : state) {
        std::vector<uint8_t> texels(source.size());
        std::memcpy(texels.data(), source.data(), source.size());
        benchmark::DoNotOptimize(texels.data());
    }
    SetBytes(state, source.size());
}

}  // namespace

BENCHMARK(BM_Png);
BENCHMARK(BM_Jpeg);
BENCHMARK(BM_DdsEngine);
BENCHMARK(BM_PvrEngine);
BENCHMARK(BM_PvrEngineToBgra);
BENCHMARK(BM_TexelCopy);
