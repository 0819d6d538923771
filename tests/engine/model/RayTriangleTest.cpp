// The single-triangle ray tests behind picking, as one table over the cases
// that decide a pick: inside, on an edge, on a corner, behind the origin,
// parallel, and rays lying in the plane of a flat model.

#include "engine/model/RayTriangle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct sTriangle {
    cVector3 a, b, c;
};

// The unit right triangle in the x-y plane (the usual flat model), and two
// upright ones whose normals lie along x and along y.
const sTriangle kFlat{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
const sTriangle kFacingX{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}};
const sTriangle kFacingY{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
// First edge upright in the projected x: the other way of solving.
const sTriangle kFlatUprightEdge{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};

constexpr float kNoDistance = -1.0f;

}  // namespace

TEST(RayTriangle, HitAndDistanceTable) {
    struct sCase {
        const char* name;
        sTriangle triangle;
        sRay ray;
        bool hit;        // RayTriangleHit
        bool near;       // RayTriangleDistance
        float distance;  // its length from the origin
    };
    // Directions are not of unit length: distances are lengths all the same.
    const sCase cases[] = {
        {"inside", kFlat, {{0.25f, 0.25f, -1}, {0, 0, 2}}, true, true, 1.0f},
        {"inside, from the other side", kFlat, {{0.25f, 0.25f, 3}, {0, 0, -0.5f}}, true, true, 3.0f},
        {"on the long edge (beta + gamma = 1)", kFlat, {{0.5f, 0.5f, -1}, {0, 0, 2}}, true, true, 1.0f},
        {"on a corner", kFlat, {{1, 0, -1}, {0, 0, 2}}, true, true, 1.0f},
        {"on the first corner", kFlat, {{0, 0, -1}, {0, 0, 2}}, true, true, 1.0f},
        {"outside beyond the long edge", kFlat, {{0.75f, 0.75f, -1}, {0, 0, 2}}, false, false, kNoDistance},
        {"outside below", kFlat, {{0.25f, -0.25f, -1}, {0, 0, 2}}, false, false, kNoDistance},
        {"behind the origin (t < 0)", kFlat, {{0.25f, 0.25f, 1}, {0, 0, 2}}, false, false, kNoDistance},
        {"origin on the triangle (t = 0)", kFlat, {{0.25f, 0.25f, 0}, {0, 0, 2}}, false, false, kNoDistance},
        {"parallel above, missing in x-y too", kFlat, {{2, 2, -1}, {1, 0, 0}}, false, false, kNoDistance},
        {"slanted ray", kFlat, {{0, 0, -1}, {0.25f, 0.25f, 1}}, true, true, std::sqrt(1.125f)},
        {"upright triangle facing x", kFacingX, {{-1, 0.25f, 0.25f}, {1, 0, 0}}, true, true, 1.0f},
        {"upright triangle facing x, missed",
         kFacingX,
         {{-1, 0.75f, 0.75f}, {1, 0, 0}},
         false,
         false,
         kNoDistance},
        {"upright triangle facing y", kFacingY, {{0.25f, -3, 0.25f}, {0, 0.5f, 0}}, true, true, 3.0f},
        {"first edge upright in x", kFlatUprightEdge, {{0.25f, 0.5f, -1}, {0, 0, 1}}, true, true, 1.0f},
        {"first edge upright in x, missed",
         kFlatUprightEdge,
         {{0.75f, 0.5f, -1}, {0, 0, 1}},
         false,
         false,
         kNoDistance},
        // Rays in the plane of a flat model: no crossing of the plane, but
        // the nearest edge the ray's line crosses.
        {"in the plane, nearest edge crossing", kFlat, {{-1, 0.25f, 0}, {4, 0, 0}}, false, true, 1.0f},
        {"in the plane, crossings behind the origin count",
         kFlat,
         {{2, 0.25f, 0}, {1, 0, 0}},
         false,
         true,
         1.25f},
        {"in the plane, through a corner", kFlat, {{-1, 1, 0}, {1, 0, 0}}, false, true, 1.0f},
        {"in the plane, beside the triangle", kFlat, {{-1, 2, 0}, {1, 0, 0}}, false, false, kNoDistance},
    };
    for (const sCase& c : cases) {
        const sTriangle& t = c.triangle;
        EXPECT_EQ(RayTriangleHit(t.a, t.b, t.c, c.ray), c.hit) << c.name;
        float distance = kNoDistance;
        EXPECT_EQ(RayTriangleDistance(t.a, t.b, t.c, c.ray, distance), c.near) << c.name;
        EXPECT_NEAR(distance, c.distance, 1e-5f) << c.name;
    }
}

TEST(RayTriangle, EdgeDistanceTable) {
    const cVector3 a(0, 0, 0), b(2, 0, 0);
    struct sCase {
        const char* name;
        sRay ray;
        bool hit;
        float distance;
    };
    const sCase cases[] = {
        {"across the middle", {{1, -1, 0}, {0, 3, 0}}, true, 1.0f},
        {"through an end", {{2, -1, 0}, {0, 1, 0}}, true, 1.0f},
        {"past an end", {{2.5f, -1, 0}, {0, 1, 0}}, false, kNoDistance},
        {"behind the origin", {{1, 2, 0}, {0, 1, 0}}, true, 2.0f},
        {"slanted", {{0, -1, 0}, {1, 1, 0}}, true, std::sqrt(2.0f)},
        {"parallel", {{0, -1, 0}, {1, 0, 0}}, false, kNoDistance},
        {"along the edge", {{-1, 0, 0}, {1, 0, 0}}, false, kNoDistance},
        // Only x and y decide; the distance is taken to the crossing at z = 0.
        {"origin off the plane", {{1, -1, 3}, {0, 1, 5}}, true, std::sqrt(10.0f)},
    };
    for (const sCase& c : cases) {
        float distance = kNoDistance;
        EXPECT_EQ(RayEdgeDistance(a, b, c.ray, distance), c.hit) << c.name;
        EXPECT_NEAR(distance, c.distance, 1e-5f) << c.name;
    }
}
