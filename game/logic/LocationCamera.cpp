#include "game/logic/LocationCamera.h"

#include "core/Log.h"

#include <algorithm>
#include <cmath>

namespace {

// The widest zoom-out: the fixed screen box's width times this over the
// view's width (760 / view width for the 480-wide box).
constexpr float kMaxZoomFactor = 1.5833334f;
// Start and target zoom of a path move closer than this give the centre no
// zoom change to follow; it then travels evenly with the time instead.
constexpr float kMinZoomChange = 1e-6f;

float Width(const cBox& box) {
    return box.m_max.x - box.m_min.x;
}
float Height(const cBox& box) {
    return box.m_max.y - box.m_min.y;
}
float Depth(const cBox& box) {
    return box.m_max.z - box.m_min.z;
}

bool IsPositive(float value) {
    return value > 0.0f && std::isfinite(value);
}

// value kept between a and b, given in either order.
float ClampEitherOrder(float value, float a, float b) {
    return std::clamp(value, std::min(a, b), std::max(a, b));
}

// How far a move of that duration has come; a move without a duration is
// over at once.
float TimeFraction(float time, float duration) {
    return IsPositive(duration) ? time / duration : 1.0f;
}

}  // namespace

cVector3 cLocationCamera::ClampCentre(const cVector3& point, float zoom) const {
    float factor = m_scale * zoom;
    if (!IsPositive(factor))
        return point;
    float halfWidth = Width(m_viewRect) / (2.0f * factor);
    float halfHeight = Height(m_viewRect) / (2.0f * factor);
    cVector3 out = point;
    out.x = ClampEitherOrder(point.x, m_sceneBounds.m_min.x + halfWidth, m_sceneBounds.m_max.x - halfWidth);
    out.y = ClampEitherOrder(point.y, m_sceneBounds.m_min.y + halfHeight, m_sceneBounds.m_max.y - halfHeight);
    return out;
}

void cLocationCamera::SetViewRect(const cBox& rect) {
    cBox view = rect;
    view.m_min.x = std::floor(view.m_min.x);
    view.m_min.y = std::floor(view.m_min.y);
    view.m_max.x = std::floor(view.m_max.x);
    view.m_max.y = std::floor(view.m_max.y);
    float width = Width(view);
    if (!IsPositive(width) || !std::isfinite(Height(view)) || !std::isfinite(Depth(view))) {
        LOG_ERROR("Location camera: view rectangle %g wide is not usable; the view is unchanged", width);
        return;
    }
    cBox old = m_viewRect;
    m_viewRect = view;

    float sceneWidth = Width(m_sceneBounds);
    // A scene without width (none set yet, or a flat one) has no scale to
    // derive; the view's own units stand for it.
    m_scale = IsPositive(sceneWidth) ? width / sceneWidth : 1.0f;
    m_maxZoom = Width(m_screenBox) * kMaxZoomFactor / width;

    // The first rectangle has no earlier one to keep the scene's size on
    // screen against.
    float oldWidth = Width(old);
    bool hadView = IsPositive(oldWidth);
    if (hadView)
        m_zoom = m_zoom * oldWidth / width;
    m_zoom = ClampEitherOrder(m_zoom, m_minZoom, m_maxZoom);

    float factor = m_scale * m_zoom;
    if (hadView && IsPositive(factor)) {
        m_centre.x += (width - oldWidth) / 2.0f / factor;
        m_centre.y += (Height(view) - Height(old)) / 2.0f / factor;
        m_centre.z += (Depth(view) - Depth(old)) / 2.0f / factor;
    }
    m_centre = ClampCentre(m_centre, m_zoom);
}

void cLocationCamera::SetSceneBounds(const cBox& box, const cMatrix& matrix) {
    cBox scene;
    box.Transform(scene, matrix);
    if (scene.IsEmpty() || !std::isfinite(Width(scene)) || !std::isfinite(Height(scene))) {
        LOG_ERROR(
            "Location camera: the scene has no usable bounds; a scene of no size at the origin is used");
        scene = cBox(cVector3(), cVector3());
    }
    scene.m_min.z = 0.0f;
    scene.m_max.z = 0.0f;
    m_sceneBounds = scene;
    if (IsPositive(Width(m_viewRect)))
        SetViewRect(m_viewRect);
    m_zoom = 1.0f;
    float twiceScale = 2.0f * m_scale;
    m_centre = m_sceneBounds.m_min + cVector3(Width(m_viewRect) / twiceScale, Height(m_viewRect) / twiceScale,
                                              Depth(m_viewRect) / twiceScale);
}

void cLocationCamera::MoveTo(const cVector3& point, float zoom, bool animate) {
    if (!IsPositive(zoom)) {
        LOG_ERROR("Location camera: zoom %g refused", zoom);
        return;
    }
    m_zoomPath.m_keys.clear();
    cVector3 target(point.x, point.y, 0.0f);
    if (animate) {
        m_startZoom = m_zoom;
        m_targetZoom = zoom;
        m_startPoint = m_centre;
        m_targetPoint = ClampCentre(target, zoom);
        m_moving = true;
        m_moveTime = 0.0f;
        return;
    }
    // A move at once also ends any move under way, which would otherwise
    // pull the view back on the next update.
    m_moving = false;
    m_centre = ClampCentre(target, zoom);
    m_zoom = zoom;
}

void cLocationCamera::StartMove(const cVector3& point, const cFloatCurve& path) {
    if (path.m_keys.empty()) {
        LOG_ERROR("Location camera: a zoom path without keys; no move");
        return;
    }
    const sFloatKey& last = path.m_keys.back();
    if (!IsPositive(last.value)) {
        LOG_ERROR("Location camera: zoom path ends at zoom %g; no move", last.value);
        return;
    }
    m_zoomPath = path;
    // A duration that is not a number would never be reached.
    m_moveDuration = std::isfinite(last.time) && last.time > 0.0f ? last.time : 0.0f;
    m_startZoom = m_zoom;
    m_targetZoom = last.value;
    m_startPoint = m_centre;
    m_targetPoint = ClampCentre(cVector3(point.x, point.y, 0.0f), m_targetZoom);
    m_moving = true;
    m_moveTime = 0.0f;
}

void cLocationCamera::Update(float dt) {
    if (m_moving) {
        float along = 0.0f;
        if (m_zoomPath.m_keys.empty()) {
            along = TimeFraction(m_moveTime, m_moveDuration);
            m_zoom = m_startZoom + along * (m_targetZoom - m_startZoom);
        } else {
            m_zoom = m_zoomPath.Evaluate(m_moveTime);
            float change = m_targetZoom - m_startZoom;
            along = std::fabs(change) > kMinZoomChange
                        ? (m_zoom - m_startZoom) / change
                        : std::min(TimeFraction(m_moveTime, m_moveDuration), 1.0f);
        }
        m_centre = m_startPoint + (m_targetPoint - m_startPoint) * along;
        if (m_moveTime >= m_moveDuration) {
            m_zoom = m_startZoom = m_targetZoom;
            m_centre = m_startPoint = m_targetPoint;
            m_moving = false;
        }
        m_moveTime += dt;
    }
    m_centre.z = 0.0f;

    float s = m_scale * m_zoom;
    cVector3 middle = m_viewRect.GetCenter();
    m_viewMatrix = cMatrix(s, 0.0f, 0.0f, 0.0f, 0.0f, s, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f,
                           middle.x - m_centre.x * s, middle.y - m_centre.y * s, middle.z - m_centre.z, 1.0f);
    if (!m_viewMatrix.Inverse(m_inverseViewMatrix))
        m_inverseViewMatrix.SetIdentity();
}
