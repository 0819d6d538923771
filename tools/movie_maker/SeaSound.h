#pragma once
// The intro's sound: the sea at night. Surf as noise that swells and ebbs
// with each wave, a low wind under it, and, when the great lamp lights (at
// 60 % of the length, as in the picture), a soft bell. Deterministic: the
// same length and rate always give the same samples.

#include <cstdint>
#include <vector>

// Interleaved samples, -1..1, for the given length, rate and channel count
// (1 or 2).
std::vector<float> MakeSeaSound(int64_t samples, int rate, int channels);
