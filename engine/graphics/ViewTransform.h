#pragma once
// The camera state handed to the graphics service: a view matrix made from a
// camera matrix, a projection, the frustum planes for culling, an optional
// clip region that becomes the scissor rectangle, and an optional depth-test
// override. Without the override a flat view (an orthographic projection:
// picture layers drawn in their sort order) draws without the depth test and
// a view with perspective draws with it. Cameras, the screen view, start-up and the statistics overlay
// each own one and apply it before drawing.
//
// Screen coordinates are window pixels of the back buffer, top-left origin,
// y down, with pixel (i, j) covering [i, i + 1) x [j, j + 1): its centre is
// the screen point (i + 0.5, j + 0.5). ScreenToRay and WorldToScreen use the
// projection as given here, the one the device draws with (cGraphics adds no
// half-pixel offset on our device), so picking and drawing agree.
//
// Main thread only.

#include "engine/app/BuildInfo.h"
#include "core/Box.h"
#include "core/Matrix.h"
#include "core/Plane.h"
#include "core/Ray.h"
#include "platform/gpu/GpuTypes.h"

class cViewTransform {
public:
    cViewTransform();

    // Projection of the box from (left, top) of the given size; y = top maps
    // to the bottom of clip space. Rebuilds the frustum.
    void SetOrtho(float left, float top, float width, float height, float zNear, float zFar);
    // Vertical field of view in degrees; the aspect scales x against y as the
    // projection's x factor. Rebuilds the frustum.
    void SetPerspective(float fovDegrees, float aspect, float zNear, float zFar);
    // Replaces the projection (a camera that fits its picture into a part of
    // the screen multiplies a scale and shift after the perspective). Rebuilds
    // the frustum, so culling tests against what the projection draws.
    void SetProjectionMatrix(const cMatrix& projection);
    // The view becomes the inverse of the camera matrix (unchanged when the
    // matrix is singular, logged). Rebuilds the frustum.
    void SetCameraMatrix(const cMatrix& camera);

    // Clip to a rectangle in viewport pixels.
    void SetViewportRect(bool clip, const sIntRect& rect);
    // Clip to the screen rectangle around the projection of a world box,
    // worked out at each Apply.
    void SetViewportBox(bool clip, const cBox& box);
    // When overriding, Apply switches the depth test to the given value.
    void SetDepthOverride(bool override, bool depthTest);

    // Rebuilds the frustum when forced or when the display orientation of
    // cGraphics changed since the last build.
    void Update(bool force);
    const cFrustum& GetFrustum();

    // Sends view, projection, scissor and depth override to cGraphics and
    // becomes its current view transform.
    void Apply();

    // The ray under a screen point through the game viewport of cGraphics
    // (shifted by the letterbox offset). With m the world matrix of an
    // object the ray is in that object's space. Origin on the near plane,
    // direction to the far plane (not normalised). A degenerate camera or
    // an empty viewport gives the empty ray (zero direction), logged.
    sRay ScreenToRay(float x, float y, const cMatrix& m = cMatrix::Identity()) const;
    // The same through a given viewport; false (ray untouched) when the
    // transform cannot be inverted or the viewport is empty.
    bool ScreenToRay(float x, float y, const cMatrix& m, const sGpuViewport& viewport, sRay& out) const;
    // Where a point of the space of m shows: screen x, y in the viewport's
    // window pixels and z the depth between the viewport's MinZ and MaxZ.
    // The inverse of ScreenToRay. False for a point in the camera's plane.
    bool WorldToScreen(const cVector3& point, const cMatrix& m, const sGpuViewport& viewport,
                       cVector3& out) const;

    void Assign(const cViewTransform& other) { *this = other; }

    const cMatrix& GetView() const { return m_view; }
    const cMatrix& GetProjection() const { return m_projection; }
    float GetFar() const { return m_far; }
    bool IsClipOn() const { return m_clip; }
    bool IsClipByBox() const { return m_clipByBox; }
    const sIntRect& GetClipRect() const { return m_clipRect; }
    const cBox& GetClipBox() const { return m_clipBox; }
    bool GetDepthTest() const { return m_depthTest; }
    bool IsDepthOverride() const { return m_depthOverride; }
    // True for an orthographic projection (no perspective divide).
    bool IsFlat() const { return m_projection(2, 3) == 0.0f && m_projection(3, 3) == 1.0f; }

private:
    // view x projection x the orientation record's projection.
    cMatrix ViewProjection() const;
    void BuildFrustum();

    cMatrix m_view;
    cFrustum m_frustum;
    int m_orientationSeen = -1;
    bool m_orientationFlagSeen = false;
    cBox m_clipBox;
    sIntRect m_clipRect;
    bool m_clip = false;
    bool m_clipByBox = false;
    bool m_depthTest = true;
    bool m_depthOverride = false;
    float m_far = 0.0f;
    cMatrix m_projection;
};
