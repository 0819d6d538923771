#pragma once
// The zoom and pan of a location's view, kept inside the location's scene.
// The location form owns one (embedded) and sets it up when its scene is
// loaded: SetViewRect with the view rectangle in screen units, then
// SetSceneBounds with the scene's extent. Moves go to a point and a zoom,
// either at once, evenly over a second, or following a zoom curve; Update
// advances a move and rebuilds the view matrix (world to screen) and its
// inverse.
//
// Zoom 1 shows the scene at the view's own scale (view width over scene
// width); larger zooms in. The centre is the world point shown in the middle
// of the view; it is kept where the view does not leave the scene (when the
// view is wider than the scene it stays between the two limits).
//
// A value type that touches no service; main thread only.

#include "core/Box.h"
#include "core/Matrix.h"
#include "core/Vector.h"
#include "engine/scene/FloatCurve.h"

class cLocationCamera {
public:
    cLocationCamera() = default;

    // x and y of both corners are floored. The zoom follows the change of
    // width (so the scene keeps its size on screen), kept between the zoom
    // limits, and the centre moves by half the change of size. A rectangle
    // without a positive, finite width is refused (logged).
    void SetViewRect(const cBox& rect);
    // The scene's extent: box through matrix, with z flattened to 0. The
    // zoom returns to 1 and the view starts at the scene's minimum corner.
    void SetSceneBounds(const cBox& box, const cMatrix& matrix);

    // To point (z dropped) at zoom: with animate over the move duration (1 s
    // until a path move sets another), else at once. The point is kept in
    // the scene for that zoom.
    void MoveTo(const cVector3& point, float zoom, bool animate);
    // To point along the zoom curve of path: the move lasts until the last
    // key, ends at its zoom, and the centre travels as the zoom changes. An
    // empty path is refused (logged).
    void StartMove(const cVector3& point, const cFloatCurve& path);
    void Update(float dt);

    float GetZoom() const { return m_zoom; }
    float GetMinZoom() const { return m_minZoom; }
    float GetMaxZoom() const { return m_maxZoom; }
    float GetScale() const { return m_scale; }
    const cVector3& GetCentre() const { return m_centre; }
    bool IsMoving() const { return m_moving; }
    float GetMoveDuration() const { return m_moveDuration; }
    const cBox& GetSceneBounds() const { return m_sceneBounds; }
    const cBox& GetViewRect() const { return m_viewRect; }
    const cMatrix& GetViewMatrix() const { return m_viewMatrix; }
    const cMatrix& GetInverseViewMatrix() const { return m_inverseViewMatrix; }

private:
    // The point kept where a view at that zoom stays in the scene (x and y).
    cVector3 ClampCentre(const cVector3& point, float zoom) const;

    float m_minZoom = 1.0f;
    float m_maxZoom = 2.0f;
    float m_targetZoom = 1.0f;
    float m_startZoom = 1.0f;
    float m_zoom = 1.0f;
    // View width over scene width; 1 until both are known.
    float m_scale = 1.0f;
    cVector3 m_targetPoint;
    cVector3 m_startPoint;
    cVector3 m_centre;
    float m_moveTime = 0.0f;
    float m_moveDuration = 1.0f;
    bool m_moving = false;
    // Zero boxes until set: no view and no scene yet.
    cBox m_sceneBounds{cVector3(), cVector3()};
    cBox m_viewRect{cVector3(), cVector3()};
    // The zoom limit is derived from this fixed size.
    cBox m_screenBox{cVector3(0.0f, 0.0f, 0.0f), cVector3(480.0f, 320.0f, 0.0f)};
    // The zoom curve of a path move; empty for a plain move.
    cFloatCurve m_zoomPath;
    cMatrix m_viewMatrix;
    cMatrix m_inverseViewMatrix;
};
