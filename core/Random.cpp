#include "core/Random.h"

#include <atomic>

namespace {

// A 32-bit linear congruential generator. The low bits of such a generator
// repeat with short periods, so a draw returns bits 16 to 30 only.
constexpr uint32_t kMultiplier = 1103515245u;
constexpr uint32_t kIncrement = 12345u;

std::atomic<uint32_t> g_randomState{1u};

uint32_t Step(uint32_t state) {
    return state * kMultiplier + kIncrement;
}

}  // namespace

void SeedRandom(uint32_t seed) {
    g_randomState.store(seed, std::memory_order_relaxed);
}

int Random() {
    // Each caller advances the state exactly once, so two threads never get
    // the same draw.
    uint32_t state = g_randomState.load(std::memory_order_relaxed);
    uint32_t next = Step(state);
    while (!g_randomState.compare_exchange_weak(state, next, std::memory_order_relaxed))
        next = Step(state);
    return int((next >> 16) & uint32_t(kRandomMax));
}

float RandomUnit() {
    return float(Random()) / float(kRandomMax);
}

int RandomIndex(int n) {
    if (n <= 0)
        return 0;
    // Scaling a draw in 0..R - 1 by n / R stays below n. One draw gives
    // 2^15 values; larger ranges take a second draw for 2^30.
    if (n <= kRandomMax + 1)
        return int((int64_t(Random()) * n) >> 15);
    uint64_t wide = (uint64_t(Random()) << 15) | uint64_t(Random());
    return int((wide * uint64_t(n)) >> 30);
}
