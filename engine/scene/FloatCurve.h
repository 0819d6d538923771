#pragma once
// A piecewise-linear curve of (time, value) keys, ascending in time, the
// first at time 0: the fades and zoom paths forms compute in their own
// appear and disappear tests. A value type; no service is touched.

#include <initializer_list>
#include <vector>

struct sFloatKey {
    float time = 0.0f;
    float value = 0.0f;
};

class cFloatCurve {
public:
    cFloatCurve() = default;
    cFloatCurve(std::initializer_list<sFloatKey> keys) : m_keys(keys) {}

    // The first key's value at or before time 0 (and before the first key),
    // the last key's value past the last key, linear in between. An empty
    // curve gives 0; of keys that share a time the later one counts.
    float Evaluate(float t) const;

    std::vector<sFloatKey> m_keys;
};
