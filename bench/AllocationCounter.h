#pragma once
// Heap allocations of the benchmark program, counted.
//
// A program holds one replacement of the global operator new, so the
// counting one lives here for every benchmark: each reads the count before
// and after the work it measures and reports the difference (steady-state
// work is expected to allocate nothing). The count is shared by all threads.

#include <cstdint>

// Allocations through operator new since the program started.
uint64_t GetAllocationCount();
