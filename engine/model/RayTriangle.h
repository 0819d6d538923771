#pragma once
// Ray tests against single triangles and edges, the building blocks of
// picking (cModelRef). A ray is an origin and a direction of any length; the
// triangle tests treat it as a ray from the origin (t > 0), never as a
// segment.

#include "core/Ray.h"
#include "core/Vector.h"

// Nothing nearer than this counts as a hit of RayTriangleDistance and the
// edge walk; it is also where a search for the nearest hit starts.
constexpr float kFarSearchDistance = 100000.0f;

// Whether the ray meets the triangle a, b, c in front of its origin
// (t > 0). A point on an edge or a corner is inside. A ray parallel to the
// plane (|n . direction| < 0.0001 with n the unit normal) never hits.
bool RayTriangleHit(const cVector3& a, const cVector3& b, const cVector3& c, const sRay& ray);

// The distance from the origin to where the ray meets the triangle, as a
// length (in the units of the positions, not in multiples of the direction).
// A ray lying in the triangle's plane is tested against the three edges in
// x and y (RayEdgeDistance) and gives the nearest crossing. Otherwise only a
// meeting in front of the origin counts.
bool RayTriangleDistance(const cVector3& a, const cVector3& b, const cVector3& c, const sRay& ray,
                         float& distance);

// Where the ray's line crosses the edge a-b in the x-y plane: the crossing
// may lie in front of or behind the origin, but must lie on the edge, ends
// included. distance is the length from the origin to the crossing point
// taken at z = 0. Parallel lines never cross.
bool RayEdgeDistance(const cVector3& a, const cVector3& b, const sRay& ray, float& distance);
