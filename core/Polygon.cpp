#include "core/Polygon.h"

#include "core/Plane.h"

#include <algorithm>
#include <cmath>

namespace {
// How close in x a point must be to a sloping edge to count as on it.
constexpr float kOnEdgeTolerance = 0.00001f;
}  // namespace

bool PointInPolygon(const cVector3* vertices, int count, const cVector3& point, bool boundaryCounts) {
    if (!vertices || count < 3)
        return false;
    // Crossings of the ray from the point towards +x.
    int crossings = 0;
    for (int i = 0; i < count; ++i) {
        const cVector3& previous = vertices[i == 0 ? count - 1 : i - 1];
        const cVector3& current = vertices[i];
        const cVector3& next = vertices[i + 1 == count ? 0 : i + 1];
        if (point == current)
            return boundaryCounts;
        float lowY = std::min(previous.y, current.y), highY = std::max(previous.y, current.y);
        if (point.y < lowY || point.y > highY)
            continue;
        if (lowY == highY) {
            // A horizontal edge through the point's y: on it or not, it is
            // no crossing (its ends count as vertices below).
            if (point.x >= std::min(previous.x, current.x) && point.x <= std::max(previous.x, current.x))
                return boundaryCounts;
        } else if (point.y > lowY && point.y < highY && point.x <= std::max(previous.x, current.x)) {
            if (previous.x == current.x) {
                if (point.x == current.x)
                    return boundaryCounts;
                ++crossings;
            } else {
                float edgeX =
                    previous.x + (point.y - previous.y) * (current.x - previous.x) / (current.y - previous.y);
                if (std::fabs(edgeX - point.x) < kOnEdgeTolerance)
                    return boundaryCounts;
                if (point.x < edgeX)
                    ++crossings;
            }
        }
        // The ray passes through this vertex: one crossing where the outline
        // goes on through the point's y, two (none in effect) where it only
        // touches it and turns back.
        if (point.y == current.y && point.x <= current.x) {
            bool through =
                (point.y >= previous.y && point.y <= next.y) || (point.y <= previous.y && point.y >= next.y);
            crossings += through ? 1 : 2;
        }
    }
    return crossings % 2 == 1;
}

bool RayTriangleTest(const cVector3* vertices, int count, const sRay& ray, float& distance) {
    if (!vertices || count < 3)
        return false;
    cPlane plane(vertices[0], vertices[1], vertices[2]);
    if (!plane.IntersectRay(ray, distance))
        return false;
    return PointInPolygon(vertices, count, ray.PointAt(distance), false);
}
