#pragma once
// Key curves of particle modifiers: keys in ascending time, read by binary
// search, held flat before the first key and after the last. A two-curve list
// stores its keys in pairs A0, B0, A1, B1 ... with both entries of a pair at
// the same time; a weight w mixes them as (1 - w) x A + w x B.
//
// Colours that come out of interpolating or mixing two keys are quantised to
// 8 bits per channel; a colour taken from one key is used as stored. Every
// evaluation needs at least one key (one pair): callers check Empty first.

#include "core/MathUtils.h"
#include "core/Vector.h"
#include "engine/particles/ParticleRecord.h"

#include <algorithm>
#include <cstddef>
#include <vector>

template <typename V>
struct sParticleKey {
    float time = 0.0f;
    V value{};
};

using cScalarKey = sParticleKey<float>;
using cVectorKey = sParticleKey<cVector3>;
// A new colour key is opaque white.
struct cColorKey : sParticleKey<cColor> {
    cColorKey() { value = cColor(1.0f, 1.0f, 1.0f, 1.0f); }
};

inline float MixValue(float a, float b, float w) {
    return (1.0f - w) * a + w * b;
}
inline cVector3 MixValue(const cVector3& a, const cVector3& b, float w) {
    return {MixValue(a.x, b.x, w), MixValue(a.y, b.y, w), MixValue(a.z, b.z, w)};
}
inline cColor MixValue(const cColor& a, const cColor& b, float w) {
    return {MixValue(a.r, b.r, w), MixValue(a.g, b.g, w), MixValue(a.b, b.b, w), MixValue(a.a, b.a, w)};
}

// Mixed values: colours are quantised, others pass through.
inline float Settle(float v) {
    return v;
}
inline cVector3 Settle(const cVector3& v) {
    return v;
}
inline cColor Settle(const cColor& v) {
    return QuantiseColor(v);
}

// Index of the first key after t, searching from `from`.
template <typename K>
size_t UpperBoundKey(const std::vector<K>& keys, float t, size_t from = 0) {
    auto it = std::upper_bound(keys.begin() + static_cast<std::ptrdiff_t>(from), keys.end(), t,
                               [](float time, const K& key) { return time < key.time; });
    return static_cast<size_t>(it - keys.begin());
}

// One curve at time t.
template <typename K>
auto EvaluateCurve(const std::vector<K>& keys, float t) -> decltype(keys[0].value) {
    const size_t n = keys.size();
    if (n == 1)
        return keys[0].value;
    const size_t u = UpperBoundKey(keys, t);
    if (u == n)
        return keys[n - 1].value;
    if (u == 0)
        return keys[0].value;
    const K& p = keys[u - 1];
    const K& q = keys[u];
    const float f = static_cast<float>((t - p.time) / (q.time - p.time));
    return Settle(MixValue(p.value, q.value, f));
}

// Pair j of a two-curve list mixed by w.
template <typename K>
auto MixPair(const std::vector<K>& keys, size_t j, float w) -> decltype(keys[0].value) {
    return Settle(MixValue(Settle(keys[2 * j].value), Settle(keys[2 * j + 1].value), w));
}

// Two curves at time t mixed by w. keys.size() is even and at least 2.
template <typename K>
auto EvaluateCurvePair(const std::vector<K>& keys, float t, float w) -> decltype(keys[0].value) {
    const size_t pairs = keys.size() / 2;
    if (pairs == 1)
        return MixPair(keys, 0, w);
    const size_t u = UpperBoundKey(keys, t);
    if (u + 1 >= keys.size())
        return MixPair(keys, pairs - 1, w);
    if (u < 2)
        return MixPair(keys, 0, w);
    // u is the A entry of pair j (a B entry only in a list whose pair times
    // differ; it then counts as the next pair).
    const size_t j = (u + 1) / 2;
    if (j >= pairs)
        return MixPair(keys, pairs - 1, w);
    const K& a0 = keys[2 * j - 2];
    const K& b0 = keys[2 * j - 1];
    const K& a1 = keys[2 * j];
    const K& b1 = keys[2 * j + 1];
    const float f = static_cast<float>((t - a0.time) / (a1.time - a0.time));
    const auto a = Settle(MixValue(a0.value, a1.value, f));
    const auto b = Settle(MixValue(b0.value, b1.value, f));
    return Settle(MixValue(a, b, w));
}

// The earliest key in the window (time - step, time]: its index, or
// keys.size() when the window holds none.
template <typename K>
size_t FindCrossedKey(const std::vector<K>& keys, float time, float step) {
    const float start = time - step;
    const size_t lo = UpperBoundKey(keys, start);
    if (lo == keys.size())
        return keys.size();
    const size_t hi = UpperBoundKey(keys, time, lo);
    return hi == lo ? keys.size() : lo;
}
