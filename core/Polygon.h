#pragma once
// Point-in-polygon and ray-against-polygon tests for the hit shapes of
// models. Polygons are tested in their x-y projection: hit shapes face the
// camera, which looks along z.

#include "core/Ray.h"
#include "core/Vector.h"

// Whether point lies inside the polygon of count vertices (edges from each
// vertex to the next, the last closing on the first), by the even-odd rule on
// x and y. A point on a vertex (all three coordinates equal) or on an edge
// (within 0.00001 in x) gives boundaryCounts. False for fewer than three
// vertices.
bool PointInPolygon(const cVector3* vertices, int count, const cVector3& point, bool boundaryCounts);

// The ray against the flat polygon of count (at least 3) vertices, in the
// plane of its first three: true when the ray meets the plane in front of its
// origin inside the polygon, boundary excluded. distance is written whenever
// the plane is met, also when the point falls outside the polygon.
bool RayTriangleTest(const cVector3* vertices, int count, const sRay& ray, float& distance);
