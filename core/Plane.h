#pragma once
// Planes and the view frustum used to cull objects before drawing.

#include "core/Box.h"
#include "core/Matrix.h"
#include "core/Ray.h"
#include "core/Vector.h"

// The points with a x + b y + c z + d = 0; (a, b, c) is the normal and the
// side it points to is in front.
struct cPlane {
    float a, b, c, d;

    constexpr cPlane() : a(0.0f), b(0.0f), c(0.0f), d(0.0f) {}
    constexpr cPlane(float pa, float pb, float pc, float pd) : a(pa), b(pb), c(pc), d(pd) {}
    // The plane through three points, normal (p1 - p0) x (p2 - p0),
    // normalised.
    cPlane(const cVector3& p0, const cVector3& p1, const cVector3& p2);

    constexpr cVector3 Normal() const { return {a, b, c}; }
    // a x + b y + c z + d: the distance in front of the plane when the normal
    // has unit length.
    constexpr float DistanceTo(const cVector3& p) const { return a * p.x + b * p.y + c * p.z + d; }

    // Divides a, b, c and d by the normal's length, unless that is below
    // kMinNormalizeLength.
    void Normalize();

    // Where the ray meets the plane: distance = t with the point origin +
    // t * direction, written whenever the ray is not parallel to the plane.
    // True only for a meeting in front of the origin (t > 0).
    bool IntersectRay(const sRay& ray, float& distance) const;
};

enum eFrustumPlane {
    FRUSTUM_LEFT = 0,
    FRUSTUM_RIGHT,
    FRUSTUM_TOP,
    FRUSTUM_BOTTOM,
    FRUSTUM_FAR,
    FRUSTUM_NEAR,
    FRUSTUM_PLANE_COUNT
};

// The six planes bounding what a view-projection matrix shows, normals
// pointing inwards. The planes are not normalised: only the side of a point
// matters for culling.
struct cFrustum {
    cPlane m_planes[FRUSTUM_PLANE_COUNT];

    // Planes of a left-handed view x projection onto depth 0..1.
    void SetFromMatrix(const cMatrix& viewProjection);
    // False only when the box lies wholly behind one of the planes; a box
    // across a plane, or across a corner of the frustum, is kept.
    bool IntersectsBox(const cBox& box) const;
};
