/*
 * Evaluates a curve by scanning its keys in order and blending the two around the time.
 */
#include "engine/scene/FloatCurve.h"

#include "engine/scene/Animator.h"

float cFloatCurve::Evaluate(float t) const {
    if (m_keys.empty())
        return 0.0f;
    if (t <= 0.0f)
        return m_keys.front().value;
    size_t next = 0;
    // Passes keys at exactly t, so a.time <= t < b.time and the span blended over is never 0.
    while (next < m_keys.size() && !(m_keys[next].time > t))
        ++next;
    if (next == m_keys.size())
        return m_keys.back().value;
    if (next == 0)
        return m_keys.front().value;
    const sFloatKey& a = m_keys[next - 1];
    const sFloatKey& b = m_keys[next];
    return a.value + KeyframeBlend(t, a.time, b.time) * (b.value - a.value);
}
