// Our Adler-32 (checked save files) against zlib's on the same 1 MiB.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "bench/PairedTiming.h"
#include "core/BinaryEncoding.h"

namespace {

// Times two checksum routines over one shared buffer of generated bytes, built on the first call
// of Data() and handed out by reference after that. Each iteration gives both routines to the
// paired timer, then compares their results and marks the run as failed if they differ.
const std::vector<uint8_t>& Data() {
    static const std::vector<uint8_t> data = [] {
        std::vector<uint8_t> bytes(1u << 20);
        uint32_t state = 0x12345678u;
        for (uint8_t& b : bytes) {
            // The top byte is taken because the low bits of this generator repeat quickly: bit 0
            // simply alternates.
            state = state * 1664525u + 1013904223u;
            b = static_cast<uint8_t>(state >> 24);
        }
        return bytes;
    }();
    return data;
}

// Both in each iteration (bench/PairedTiming.h).
void BM_Adler32(benchmark::State& state) {
    const auto& data = Data();
    cPairedTiming timing;
    for (auto _ : state) {
        uint32_t ours = 0;
        uLong reference = 0;
        timing.Run([&] { ours = Adler32(data.data(), data.size()); },
                   [&] {
                       // The inner call with a null buffer returns the starting value of Adler-32,
                       // 1.
                       reference =
                           adler32(adler32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size()));
                   });
        benchmark::DoNotOptimize(ours);
        benchmark::DoNotOptimize(reference);
        if (ours != reference)
            state.SkipWithError("checksums differ");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
    timing.Report(state, "ours", "zlib");
}

}  // namespace

BENCHMARK(BM_Adler32);
