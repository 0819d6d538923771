// Our Adler-32 (checked save files) against zlib's on the same 1 MiB.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "core/BinaryEncoding.h"

namespace {

const std::vector<uint8_t>& Data() {
    static const std::vector<uint8_t> data = [] {
        std::vector<uint8_t> bytes(1u << 20);
        uint32_t state = 0x12345678u;
        for (uint8_t& b : bytes) {
            state = state * 1664525u + 1013904223u;
            b = static_cast<uint8_t>(state >> 24);
        }
        return bytes;
    }();
    return data;
}

void BM_Adler32_Ours(benchmark::State& state) {
    const auto& data = Data();
    for (auto _ : state)
        benchmark::DoNotOptimize(Adler32(data.data(), data.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_Adler32_Zlib(benchmark::State& state) {
    const auto& data = Data();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            adler32(adler32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

}  // namespace

BENCHMARK(BM_Adler32_Ours);
BENCHMARK(BM_Adler32_Zlib);
