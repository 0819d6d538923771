/*
 * Tests whether a point lies in a polygon, and whether a ray hits one. The point cases are chosen
 * around a ray cast towards +x that counts how often it crosses the outline, an odd count meaning
 * inside; they concentrate on vertices and edges, where such counting goes wrong. The ray cases
 * combine a plane hit with the polygon test at the hit point, so a miss can still write a
 * distance.
 */
#include "core/Polygon.h"

#include <gtest/gtest.h>

namespace {

const cVector3 kSquare[] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
// The sloping edge is x + y = 4: (2,2) lies on it, while (1.99,1.99) and (2.01,2.01) fall just to
// either side.
const cVector3 kTriangle[] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
// A square with a notch cut into its top edge down to (2, 2).
const cVector3 kNotched[] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {2, 2, 0}, {0, 4, 0}};
const cVector3 kDiamond[] = {{2, 0, 0}, {4, 2, 0}, {2, 4, 0}, {0, 2, 0}};

// The two expected results differ only for points on a vertex or an edge. The count has to match
// the array, because the pointer carries no length.
struct Case {
    const char* name;
    const cVector3* polygon;
    int count;
    cVector3 point;
    bool inside;            // with boundary points counting
    bool insideNoBoundary;  // with boundary points not counting
};

}  // namespace

TEST(GeometryPolygon, PointInPolygon) {
    const Case kCases[] = {
        {"square centre", kSquare, 4, {1, 1, 0}, true, true},
        {"square right", kSquare, 4, {3, 1, 0}, false, false},
        {"square left", kSquare, 4, {-1, 1, 0}, false, false},
        {"square above", kSquare, 4, {1, 3, 0}, false, false},
        {"level with the bottom edge, left of it", kSquare, 4, {-1, 0, 0}, false, false},
        {"level with the top edge, left of it", kSquare, 4, {-1, 2, 0}, false, false},
        {"on a vertex", kSquare, 4, {2, 2, 0}, true, false},
        {"on a vertical edge", kSquare, 4, {2, 1, 0}, true, false},
        {"on the bottom edge", kSquare, 4, {1, 0, 0}, true, false},
        {"on the top edge", kSquare, 4, {1, 2, 0}, true, false},
        {"on a sloping edge", kTriangle, 3, {2, 2, 0}, true, false},
        {"just inside a sloping edge", kTriangle, 3, {1.99f, 1.99f, 0}, true, true},
        {"just outside a sloping edge", kTriangle, 3, {2.01f, 2.01f, 0}, false, false},
        {"left of a spike tip", kTriangle, 3, {-1, 4, 0}, false, false},
        // The ray to +x touches the notch's bottom vertex and turns back.
        {"in the notched square, level with the notch", kNotched, 5, {1, 2, 0}, true, true},
        {"left of the notched square", kNotched, 5, {-1, 2, 0}, false, false},
        {"inside the notch", kNotched, 5, {2, 3, 0}, false, false},
        // The ray passes through vertices where the outline goes on.
        {"diamond centre line", kDiamond, 4, {1, 2, 0}, true, true},
        {"left of the diamond", kDiamond, 4, {-1, 2, 0}, false, false},
    };
    // From (-1,2) the ray through the diamond meets the vertices (0,2) and (4,2), each of which
    // must count once, giving 2 and so outside. In the notched square the vertex (2,2) must count
    // as none or two: from (1,2) just the right edge remains, an odd count.
    for (const auto& c : kCases) {
        EXPECT_EQ(PointInPolygon(c.polygon, c.count, c.point, true), c.inside) << c.name;
        EXPECT_EQ(PointInPolygon(c.polygon, c.count, c.point, false), c.insideNoBoundary) << c.name;
    }
}

TEST(GeometryPolygon, TooFewVerticesContainNothing) {
    // The point lies on the segment between the two vertices and the boundary counts, yet fewer
    // than three vertices enclose nothing.
    EXPECT_FALSE(PointInPolygon(kSquare, 2, cVector3(0.5f, 0, 0), true));
    EXPECT_FALSE(PointInPolygon(kSquare, 0, cVector3(0, 0, 0), true));
    // The count alone looks valid here, so the pointer has to be checked before any vertex is
    // read.
    EXPECT_FALSE(PointInPolygon(nullptr, 4, cVector3(1, 1, 0), true));
}

TEST(GeometryPolygon, RayTriangleTest) {
    const cVector3 triangle[] = {{0, 0, 5}, {4, 0, 5}, {0, 4, 5}};
    const cVector3 quad[] = {{0, 0, 5}, {4, 0, 5}, {4, 4, 5}, {0, 4, 5}};
    struct RayCase {
        const char* name;
        const cVector3* polygon;
        int count;
        sRay ray;
        bool hit;
        float distance;  // -1: left unwritten
    };
    const RayCase kCases[] = {
        {"through the triangle", triangle, 3, {{1, 1, 0}, {0, 0, 1}}, true, 5},
        {"from behind", triangle, 3, {{1, 1, 9}, {0, 0, -2}}, true, 2},
        {"beside the triangle", triangle, 3, {{3, 3, 0}, {0, 0, 1}}, false, 5},
        {"on its edge", triangle, 3, {{2, 2, 0}, {0, 0, 1}}, false, 5},
        {"pointing away", triangle, 3, {{1, 1, 0}, {0, 0, -1}}, false, -5},
        {"parallel", triangle, 3, {{1, 1, 0}, {1, 0, 0}}, false, -1},
        {"all vertices of a quad", quad, 4, {{3, 3, 0}, {0, 0, 1}}, true, 5},
        {"too few vertices", triangle, 2, {{1, 1, 0}, {0, 0, 1}}, false, -1},
    };
    // The distance is meaningful as a hit only when the result is true: the ray beside the
    // triangle still writes 5, and the one pointing away writes -5. A hit on the edge does not
    // count. In the quad, (3,3) lies on the diagonal between the first and third vertices, so a
    // test of the first three vertices alone would miss it.
    for (const auto& c : kCases) {
        float distance = -1.0f;
        EXPECT_EQ(RayTriangleTest(c.polygon, c.count, c.ray, distance), c.hit) << c.name;
        EXPECT_FLOAT_EQ(distance, c.distance) << c.name;
    }
}
