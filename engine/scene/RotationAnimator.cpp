#include "engine/scene/RotationAnimator.h"

#include "core/Log.h"

#include <cmath>

namespace {

// The turn between two keys, and a full turn, as the float values the arcs
// have always been built with.
constexpr float kAngleStep = 0.09817477f;  // pi / 32
constexpr float kFullTurn = 6.2831855f;
// A start and end angle closer than this make no arc: dividing by their
// difference would give an infinite time step.
constexpr float kMinArc = 1e-6f;

bool IsFinite(const cVector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The angle of v (in the x-y plane) from the x axis, negative below it.
float SignedAngle(const cVector3& v) {
    float angle = v.AngleTo(cVector3(1.0f, 0.0f, 0.0f));
    return v.y < 0.0f ? -angle : angle;
}

}  // namespace

void cRotationAnimator::Start() {
    Clear();
    m_object = m_movedObject;
    m_transformMode = 1;
    if (!IsFinite(m_centre) || !IsFinite(m_startPoint) || !IsFinite(m_endPoint) ||
        !std::isfinite(m_duration)) {
        LOG_ERROR("Rotation animator: points or duration are not finite numbers; the arc is not started");
        return;
    }

    cVector3 s = m_startPoint - m_centre;
    cVector3 e = m_endPoint - m_centre;
    s.z = 0.0f;
    e.z = 0.0f;
    float startAngle = SignedAngle(s);
    float endAngle = SignedAngle(e);
    // The plain difference is the long way round when it exceeds the angle
    // between the two directions: the one below the x axis is then counted
    // on past half a turn instead.
    if (std::fabs(startAngle - endAngle) - std::fabs(s.AngleTo(e)) > 0.0001f) {
        if (s.y < 0.0f)
            startAngle += kFullTurn;
        if (e.y < 0.0f)
            endAngle += kFullTurn;
    }
    float startRadius = s.Length();
    float endRadius = e.Length();
    float step = endAngle - startAngle >= 0.0f ? kAngleStep : -kAngleStep;
    float arc = startAngle - endAngle;
    bool noArc = std::fabs(arc) < kMinArc;
    // Without an arc the first step already passes the end angle, so the
    // start key is followed by the end key; the steps are never used.
    float timeStep = noArc ? 0.0f : std::fabs(m_duration * step / arc);
    float radiusStep = noArc ? 0.0f : step * (startRadius - endRadius) / arc;

    float angle = startAngle;
    float time = 0.0f;
    float radius = startRadius;
    bool last = false;
    for (;;) {
        cMatrix matrix;
        matrix.SetTranslation(m_centre.x + std::cos(angle) * radius, m_centre.y + std::sin(angle) * radius,
                              m_startPoint.z);
        m_keys.emplace_back(time, matrix);
        if (last)
            break;
        angle += step;
        time += timeStep;
        radius += radiusStep;
        if ((step > 0.0f && angle > endAngle) || (step < 0.0f && angle < endAngle)) {
            angle = endAngle;
            time = m_duration;
            radius = endRadius;
            last = true;
        }
    }

    m_playing = true;
    Update(0.0f);
}
