#pragma once
// Axis-aligned boxes: bounds of models and objects, and the first, cheap
// test of the mouse pick ray.

#include "core/Matrix.h"
#include "core/Ray.h"
#include "core/Vector.h"

#include <cfloat>

struct cBox {
    // Empty: min at the largest float and max at its negative on every axis,
    // so that the first AddPoint makes a box of zero size at that point.
    cVector3 m_min{FLT_MAX, FLT_MAX, FLT_MAX};
    cVector3 m_max{-FLT_MAX, -FLT_MAX, -FLT_MAX};

    constexpr cBox() = default;
    constexpr cBox(const cVector3& min, const cVector3& max) : m_min(min), m_max(max) {}

    constexpr bool operator==(const cBox& b) const { return m_min == b.m_min && m_max == b.m_max; }
    constexpr bool operator!=(const cBox& b) const { return !(*this == b); }

    void SetEmpty() { *this = cBox(); }
    // True when some axis has min above max (the empty box among them).
    bool IsEmpty() const;

    // The box spanned by two opposite corners, given in any order.
    void SetFromPoints(const cVector3& a, const cVector3& b);
    void AddPoint(const cVector3& p);
    void AddBox(const cBox& b);

    cVector3 GetCenter() const { return (m_min + m_max) * 0.5f; }
    cVector3 GetSize() const { return m_max - m_min; }
    bool Contains(const cVector3& p) const;

    // Corner 0 (min x, min y, min z), 1 (min x, min y, max z),
    // 2 (max x, min y, min z), 3 (min x, max y, min z),
    // 4 (max x, max y, min z), 5 (max x, min y, max z),
    // 6 (min x, max y, max z), 7 and any other index (max x, max y, max z).
    void GetCorner(cVector3& out, int index) const;

    // This becomes the box around the eight corners transformed by m (points,
    // with the division by w). An empty box stays empty.
    void Transform(const cMatrix& m);
    void Transform(cBox& out, const cMatrix& m) const;

    // Separating-axis test of the segment from segment.origin to
    // segment.origin + segment.direction against this box. Along the three
    // box axes the segment is allowed its full length on either side of its
    // midpoint, so the test errs towards hits near the segment's ends; the
    // pick ray is far longer than anything it is tested against.
    bool Intersects(const sRay& segment) const;

    // Slab test of the ray origin + t * direction (t >= 0) against this box.
    // On a hit, distance is the entry distance, or the exit distance when the
    // origin lies inside the box. A box wholly behind the origin is missed.
    bool RayTest(const sRay& ray, float& distance) const;
};
