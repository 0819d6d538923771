#pragma once
// Small value helpers of the game code: a random number in a range and the
// text forms of flags and numbers that scripts and saved variables use.
// Any thread (the random sequence is the engine's, see core/Random.h).

#include <string>
#include <string_view>

// low + a random fraction of (high - low), both ends possible; low itself,
// with no number drawn, when low is not below high.
float RandomFloat(float low, float high);
// The leading number of the text, as the C library's atof reads it, in the
// C locale; 0 when the text does not start with one.
float StringToFloat(std::string_view text);
// "true" or "false": the only two texts the game's flag tests accept.
const char* BoolToString(bool flag);
