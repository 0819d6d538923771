/*
 * Pins down the behaviour of an axis-aligned box: growing, corner order, moving by a matrix, and
 * tests against rays and segments. Most intersection cases use one shared unit box, so distances
 * can be checked by hand. The empty box, whose minimum lies above its maximum, runs through the
 * tests as a special value: adding it changes nothing, moving it leaves it empty, and nothing hits
 * it.
 */
#include "core/Box.h"

#include "tests/core/GeometryExpect.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {
const cBox kUnit(cVector3(0, 0, 0), cVector3(1, 1, 1));
}

// The limits start inside out, minimum at FLT_MAX and maximum at -FLT_MAX, so the first point wins
// both comparisons on each axis and becomes both corners without a special case.
TEST(GeometryBox, EmptyBoxGrowsFromItsFirstPoint) {
    cBox box;
    EXPECT_EQ(box.m_min, cVector3(FLT_MAX, FLT_MAX, FLT_MAX));
    EXPECT_EQ(box.m_max, cVector3(-FLT_MAX, -FLT_MAX, -FLT_MAX));
    EXPECT_TRUE(box.IsEmpty());
    box.AddPoint(cVector3(1, -2, 3));
    EXPECT_EQ(box, cBox(cVector3(1, -2, 3), cVector3(1, -2, 3)));
    EXPECT_FALSE(box.IsEmpty());
    box.AddPoint(cVector3(-1, 5, 3));
    EXPECT_EQ(box, cBox(cVector3(-1, -2, 3), cVector3(1, 5, 3)));
}

TEST(GeometryBox, AddBoxIgnoresEmptyBoxes) {
    cBox box = kUnit;
    box.AddBox(cBox());
    EXPECT_EQ(box, kUnit);
    cBox empty;
    empty.AddBox(kUnit);
    EXPECT_EQ(empty, kUnit);
    // Sticks out at -1 in x and at 4 in z, so just those two limits move.
    box.AddBox(cBox(cVector3(-1, 0.5f, 0.5f), cVector3(0.5f, 0.5f, 4)));
    EXPECT_EQ(box, cBox(cVector3(-1, 0, 0), cVector3(1, 1, 4)));
}

TEST(GeometryBox, SetFromPointsSortsTheCorners) {
    cBox box;
    // The corners are mixed per axis: x and z arrive with the larger value first, y with the
    // smaller.
    box.SetFromPoints(cVector3(2, -1, 5), cVector3(-2, 1, 3));
    EXPECT_EQ(box, cBox(cVector3(-2, -1, 3), cVector3(2, 1, 5)));
}

TEST(GeometryBox, CornerNumbering) {
    const cBox box(cVector3(1, 2, 3), cVector3(4, 5, 6));
    struct Case {
        int index;
        cVector3 corner;
    };
    // The numbers are not a bit pattern. 0 is the minimum; 1, 2 and 3 take the maximum in z, x and
    // y; 4, 5 and 6 take it in xy, xz and yz; 7 is the maximum corner. Numbers out of range, here
    // 8 and -1, also give the maximum corner.
    const Case kCases[] = {{0, {1, 2, 3}}, {1, {1, 2, 6}}, {2, {4, 2, 3}}, {3, {1, 5, 3}}, {4, {4, 5, 3}},
                           {5, {4, 2, 6}}, {6, {1, 5, 6}}, {7, {4, 5, 6}}, {8, {4, 5, 6}}, {-1, {4, 5, 6}}};
    for (const auto& c : kCases) {
        cVector3 corner;
        box.GetCorner(corner, c.index);
        EXPECT_EQ(corner, c.corner) << c.index;
    }
}

TEST(GeometryBox, TransformBoundsTheMovedCorners) {
    cMatrix turnAndMove;
    turnAndMove.SetRotationZ(kPi / 2);  // (x, y) -> (-y, x)
    // The move is applied after the turn. Turning takes x from 0..1 to -2..0 and y from 0..2 to
    // 0..1; adding 10 to x gives 8..10. In the other order the 10 would end up in y.
    turnAndMove.Multiply(Translation(10, 0, 0));
    cBox box(cVector3(0, 0, 0), cVector3(1, 2, 3));
    box.Transform(turnAndMove);
    EXPECT_TRUE(VectorNear(box.m_min, cVector3(8, 0, 0)));
    EXPECT_TRUE(VectorNear(box.m_max, cVector3(10, 1, 3)));

    // An eighth of a turn widens a square to its diagonal.
    cMatrix eighth;
    eighth.SetRotationZ(kPi / 4);
    cBox square(cVector3(-1, -1, 0), cVector3(1, 1, 0));
    cBox out;
    // This form leaves the source box alone and writes to out. The corner (1, 1) moves to (0, sqrt
    // 2) and (1, -1) to (sqrt 2, 0), so the bounds grow to the diagonal.
    square.Transform(out, eighth);
    const float r = std::sqrt(2.0f);
    EXPECT_TRUE(VectorNear(out.m_min, cVector3(-r, -r, 0)));
    EXPECT_TRUE(VectorNear(out.m_max, cVector3(r, r, 0)));

    cBox empty;
    // Moving the inside-out limits like real corners would produce a huge box that no longer
    // counts as empty.
    empty.Transform(turnAndMove);
    EXPECT_EQ(empty, cBox());
}

// Distance is counted in lengths of the direction vector, which need not be normalised: from x =
// -2 the face at 0 is 2 away along (1, 0, 0) but 1 along (2, 0, 0). From inside, the distance is
// that of the exit.
TEST(GeometryBox, RayTest) {
    struct Case {
        const char* name;
        sRay ray;
        bool hit;
        float distance;
    };
    // A zero component cannot be divided by, so that axis is decided by whether the origin lies
    // between the two faces, with the faces themselves counting as inside. "Passes over a corner"
    // reaches x = 0 at y = 1.5, already above the box.
    const Case kCases[] = {
        {"from outside along +x", {{-2, 0.5f, 0.5f}, {1, 0, 0}}, true, 2},
        {"longer direction", {{-2, 0.5f, 0.5f}, {2, 0, 0}}, true, 1},
        {"from outside along -x", {{3, 0.5f, 0.5f}, {-1, 0, 0}}, true, 2},
        {"diagonal", {{-1, -1, -1}, {1, 1, 1}}, true, 1},
        {"from inside: exit distance", {{0.5f, 0.25f, 0.5f}, {0, 1, 0}}, true, 0.75f},
        {"from inside backwards", {{0.25f, 0.5f, 0.5f}, {-1, 0, 0}}, true, 0.25f},
        {"box behind the origin", {{3, 0.5f, 0.5f}, {1, 0, 0}}, false, 0},
        {"box behind, diagonal", {{2, 2, 2}, {1, 1, 1}}, false, 0},
        {"parallel inside the slabs", {{0.5f, -5, 0.5f}, {0, 1, 0}}, true, 5},
        {"parallel on the slab face", {{1, -5, 0}, {0, 1, 0}}, true, 5},
        {"parallel outside the y slab", {{-2, 1.5f, 0.5f}, {1, 0, 0}}, false, 0},
        {"parallel outside the z slab", {{0.5f, 0.5f, -0.1f}, {1, 1, 0}}, false, 0},
        {"passes beside", {{-1, 2, 0.5f}, {1, 0.1f, 0}}, false, 0},
        {"passes over a corner", {{-1, 0.5f, 0.5f}, {1, 1, 0}}, false, 0},
        {"no direction, inside", {{0.5f, 0.5f, 0.5f}, {0, 0, 0}}, true, 0},
        {"no direction, outside", {{2, 0.5f, 0.5f}, {0, 0, 0}}, false, 0},
    };
    for (const auto& c : kCases) {
        float distance = -123.0f;
        EXPECT_EQ(kUnit.RayTest(c.ray, distance), c.hit) << c.name;
        // On a miss the distance has no promised value, so it is checked for hits alone.
        if (c.hit) {
            EXPECT_NEAR(distance, c.distance, 1e-6f) << c.name;
        }
    }
    float distance = 0;
    EXPECT_FALSE(cBox().RayTest(sRay({0, 0, 0}, {1, 0, 0}), distance));
}

// Here the ray's direction is the whole segment: it ends at origin plus direction and does not run
// on.
TEST(GeometryBox, SegmentIntersects) {
    struct Case {
        const char* name;
        sRay segment;
        bool hit;
    };
    // "Passes the corner" runs along x + y = 2.6, while the box reaches 2 at most; its extents in
    // x and y still overlap the box. "Stops short" ends at x = -0.2 and yet counts as a hit: its
    // midpoint -0.7 is 1.2 from the box centre, within the half size 0.5 plus the full length 1.
    // Callers must expect such near misses to be reported as hits.
    const Case kCases[] = {
        {"through", {{-1, 0.5f, 0.5f}, {3, 0, 0}}, true},
        {"ends inside", {{0.5f, 0.5f, -2}, {0, 0, 2.5f}}, true},
        {"inside entirely", {{0.2f, 0.2f, 0.2f}, {0.5f, 0.5f, 0.5f}}, true},
        {"far short", {{-5, 0.5f, 0.5f}, {1, 0, 0}}, false},
        {"parallel beside", {{-1, 2, 0.5f}, {3, 0, 0}}, false},
        // Near a corner only the cross-product axes separate the two.
        {"cuts the corner", {{1.5f, 0, 0.5f}, {-1.5f, 1.5f, 0}}, true},
        {"passes the corner", {{2.6f, 0, 0.5f}, {-2.6f, 2.6f, 0}}, false},
        {"passes the corner in depth", {{0.5f, 2.6f, 0}, {0, -2.6f, 2.6f}}, false},
        // The box axes allow the full length either side of the midpoint.
        {"stops short by less than its length", {{-1.2f, 0.5f, 0.5f}, {1, 0, 0}}, true},
        {"a point inside", {{0.5f, 0.5f, 0.5f}, {0, 0, 0}}, true},
        {"a point outside", {{1.5f, 0.5f, 0.5f}, {0, 0, 0}}, false},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(kUnit.Intersects(c.segment), c.hit) << c.name;
    // The segment starts at the origin, yet an empty box has no inside to be hit.
    EXPECT_FALSE(cBox().Intersects(sRay({0, 0, 0}, {1, 1, 1})));
}
