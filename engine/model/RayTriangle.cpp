#include "engine/model/RayTriangle.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this a normal has no usable length, a ray is parallel to a plane, a
// projected edge is upright.
constexpr float kSmall = 0.0001f;
// Below this (in absolute value) the ray lies in the triangle's plane, or
// runs parallel to an edge.
constexpr float kInPlane = 0.00001f;

}  // namespace

bool RayTriangleHit(const cVector3& a, const cVector3& b, const cVector3& c, const sRay& ray) {
    const cVector3 ab = b - a;
    const cVector3 ac = c - a;
    cVector3 normal = ab.Cross(ac);
    float d = -normal.Dot(a);
    const float length = normal.Length();
    if (length >= kSmall) {
        normal /= length;
        d /= length;
    }
    const float denominator = normal.Dot(ray.direction);
    if (std::fabs(denominator) < kSmall)
        return false;
    const float t = -(normal.Dot(ray.origin) + d) / denominator;
    if (t <= 0.0f)
        return false;
    const cVector3 ap = ray.PointAt(t) - a;

    // Solve in the plane of the two axes the normal leans on least, where
    // the projected triangle is largest.
    const float nx = std::fabs(normal.x), ny = std::fabs(normal.y), nz = std::fabs(normal.z);
    const float largest = std::max(nx, std::max(ny, nz));
    int u = 0, w = 1;
    if (std::fabs(largest - nx) < kSmall) {
        u = 1;
        w = 2;
    } else if (std::fabs(largest - ny) < kSmall) {
        u = 0;
        w = 2;
    }

    float beta = 0.0f, gamma = 0.0f;
    if (std::fabs(ab[u]) < kSmall) {
        gamma = ap[u] / ac[u];
        beta = (ap[w] - gamma * ac[w]) / ab[w];
    } else {
        gamma = (ab[u] * ap[w] - ab[w] * ap[u]) / (ab[u] * ac[w] - ab[w] * ac[u]);
        beta = (ap[u] - gamma * ac[u]) / ab[u];
    }
    // A degenerate triangle gives NaN here, which fails every test.
    if (!(gamma >= 0.0f && gamma <= 1.0f))
        return false;
    if (!(beta >= 0.0f))
        return false;
    return beta + gamma <= 1.0f;
}

bool RayTriangleDistance(const cVector3& a, const cVector3& b, const cVector3& c, const sRay& ray,
                         float& distance) {
    const cVector3 e1 = b - a;
    const cVector3 e2 = c - a;
    const cVector3 p = ray.direction.Cross(e2);
    const float det = e1.Dot(p);
    if (det > -kInPlane && det < kInPlane) {
        // The ray runs in the triangle's plane (flat models seen edge-on):
        // the nearest edge it crosses.
        const cVector3* edges[3][2] = {{&a, &b}, {&b, &c}, {&a, &c}};
        float nearest = kFarSearchDistance;
        bool crossed = false;
        for (const auto& edge : edges) {
            float edgeDistance = 0.0f;
            if (RayEdgeDistance(*edge[0], *edge[1], ray, edgeDistance)) {
                crossed = true;
                nearest = std::min(nearest, edgeDistance);
            }
        }
        if (crossed)
            distance = nearest;
        return crossed;
    }
    const cVector3 s = ray.origin - a;
    const float u = s.Dot(p) / det;
    if (u < 0.0f || u > 1.0f)
        return false;
    const cVector3 q = s.Cross(e1);
    const float v = ray.direction.Dot(q) / det;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    // t counts in multiples of the direction; a triangle behind the origin
    // is no hit, as for RayTriangleHit.
    const float t = e2.Dot(q) / det;
    if (t <= 0.0f)
        return false;
    // As a length, comparable with the edge crossings above and with the
    // unit direction the nearest hit point is formed with.
    distance = t * ray.direction.Length();
    return true;
}

bool RayEdgeDistance(const cVector3& a, const cVector3& b, const sRay& ray, float& distance) {
    const float dx = ray.direction.x, dy = ray.direction.y;
    const float ex = b.x - a.x, ey = b.y - a.y;
    const float cross = dx * ey - dy * ex;
    if (std::fabs(cross) < kInPlane)
        return false;
    // origin + s direction = a + k (b - a), solved for k along the edge.
    const float wx = a.x - ray.origin.x, wy = a.y - ray.origin.y;
    const float k = (wx * dy - wy * dx) / cross;
    const float x = a.x + k * ex;
    const float y = a.y + k * ey;
    if (x < std::min(a.x, b.x) || x > std::max(a.x, b.x))
        return false;
    if (y < std::min(a.y, b.y) || y > std::max(a.y, b.y))
        return false;
    distance = (cVector3(x, y, 0.0f) - ray.origin).Length();
    return true;
}
