#include "core/Plane.h"

#include <cmath>

namespace {
// Below this |normal . direction| the ray runs along the plane and any
// meeting point would lie absurdly far away.
constexpr float kParallelLimit = 0.0001f;
}  // namespace

cPlane::cPlane(const cVector3& p0, const cVector3& p1, const cVector3& p2) {
    cVector3 normal = (p1 - p0).Cross(p2 - p0);
    a = normal.x;
    b = normal.y;
    c = normal.z;
    d = -normal.Dot(p0);
    Normalize();
}

void cPlane::Normalize() {
    float length = Normal().Length();
    if (length < kMinNormalizeLength)
        return;
    float inverse = 1.0f / length;
    a *= inverse;
    b *= inverse;
    c *= inverse;
    d *= inverse;
}

bool cPlane::IntersectRay(const sRay& ray, float& distance) const {
    float denominator = Normal().Dot(ray.direction);
    if (std::fabs(denominator) < kParallelLimit)
        return false;
    distance = -DistanceTo(ray.origin) / denominator;
    return distance > 0.0f;
}

void cFrustum::SetFromMatrix(const cMatrix& vp) {
    // Column j of the matrix as a plane: a clip-space coordinate of a point.
    auto column = [&vp](int j) { return sVector4(vp(0, j), vp(1, j), vp(2, j), vp(3, j)); };
    auto plane = [](const sVector4& v) { return cPlane(v.x, v.y, v.z, v.w); };
    sVector4 x = column(0), y = column(1), z = column(2), w = column(3);
    // Visible: -w <= x <= w, -w <= y <= w, 0 <= z <= w.
    m_planes[FRUSTUM_LEFT] = plane(w + x);
    m_planes[FRUSTUM_RIGHT] = plane(w - x);
    m_planes[FRUSTUM_TOP] = plane(w - y);
    m_planes[FRUSTUM_BOTTOM] = plane(w + y);
    m_planes[FRUSTUM_FAR] = plane(w - z);
    m_planes[FRUSTUM_NEAR] = plane(z);
}

bool cFrustum::IntersectsBox(const cBox& box) const {
    if (box.IsEmpty())
        return false;
    for (const cPlane& p : m_planes) {
        // The corner farthest along the normal: when even that one is behind
        // the plane, the whole box is.
        cVector3 corner(p.a >= 0.0f ? box.m_max.x : box.m_min.x, p.b >= 0.0f ? box.m_max.y : box.m_min.y,
                        p.c >= 0.0f ? box.m_max.z : box.m_min.z);
        if (p.DistanceTo(corner) < 0.0f)
            return false;
    }
    return true;
}
