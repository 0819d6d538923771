#pragma once
// The engine's one process-wide random sequence. Game logic, particles and
// music all draw from it; the platform's C library generator is never used,
// so sequences do not depend on it. Safe to call from any thread (each draw
// is one atomic step of the state); nothing is locked.

#include <cstdint>

// Largest value of Random().
constexpr int kRandomMax = 32767;

// Restarts the sequence. Start-up seeds it once from the clock.
void SeedRandom(uint32_t seed);
// 0 to kRandomMax.
int Random();
// Random() / kRandomMax: 0 to 1, both ends included.
float RandomUnit();
// An index into n things: 0 to n - 1, never n (0 when n <= 0). Use this in
// place of int(RandomUnit() * n), which gives n whenever RandomUnit() is 1.
int RandomIndex(int n);
