#pragma once
// A benchmark that measures our code against a reference doing the same work,
// both run in each iteration: the time of each, their ratio and the
// allocations our side makes, as the benchmark's counters.

#include "bench/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

class cPairedTiming {
public:
    // ours() then reference(), timed apart; allocations counted during ours().
    template <class Ours, class Reference>
    void Run(Ours&& ours, Reference&& reference) {
        const uint64_t before = GetAllocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        ours();
        const auto t1 = std::chrono::steady_clock::now();
        m_allocations += GetAllocationCount() - before;
        reference();
        const auto t2 = std::chrono::steady_clock::now();
        m_oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        m_referenceSeconds += std::chrono::duration<double>(t2 - t1).count();
    }

    // "<ours>_us", "<reference>_us", "ratio" (ours over reference) and
    // "allocations" (per iteration).
    void Report(benchmark::State& state, const std::string& ours, const std::string& reference) const {
        const double n = static_cast<double>(state.iterations());
        state.counters[ours + "_us"] = n > 0 ? m_oursSeconds / n * 1e6 : 0.0;
        state.counters[reference + "_us"] = n > 0 ? m_referenceSeconds / n * 1e6 : 0.0;
        state.counters["ratio"] = m_referenceSeconds > 0 ? m_oursSeconds / m_referenceSeconds : 0.0;
        state.counters["allocations"] = n > 0 ? static_cast<double>(m_allocations) / n : 0.0;
    }

private:
    double m_oursSeconds = 0.0;
    double m_referenceSeconds = 0.0;
    uint64_t m_allocations = 0;
};
