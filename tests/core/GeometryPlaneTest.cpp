/*
 * Checks planes, ray hits and frustum culling against positions that can be read off the numbers.
 * A plane holds a unit normal and d, and the signed distance of a point is the normal's dot
 * product with it plus d, positive on the side the normal faces. The frustum tests build on this:
 * a helper turns a camera position into view x projection, the six planes are taken from that
 * product, and boxes are tested against them.
 */
#include "core/Plane.h"

#include "tests/core/GeometryExpect.h"

#include <gtest/gtest.h>

TEST(GeometryPlane, FromThreePointsIsNormalised) {
    // The edges from the first point are (2,0,0) and (0,2,0); their cross product (0,0,4)
    // normalizes to (0,0,1). d is minus the normal's dot product with a point on the plane, so -5.
    const cPlane plane(cVector3(0, 0, 5), cVector3(2, 0, 5), cVector3(0, 2, 5));
    EXPECT_TRUE(VectorNear(plane.Normal(), cVector3(0, 0, 1)));
    EXPECT_FLOAT_EQ(plane.d, -5.0f);
    // The winding decides the side: reversed points face the other way.
    const cPlane reversed(cVector3(0, 0, 5), cVector3(0, 2, 5), cVector3(2, 0, 5));
    EXPECT_TRUE(VectorNear(reversed.Normal(), cVector3(0, 0, -1)));
    EXPECT_FLOAT_EQ(reversed.d, 5.0f);
}

TEST(GeometryPlane, NormalizeLeavesADegeneratePlane) {
    cPlane tiny(0.000001f, 0, 0, 3);
    tiny.Normalize();
    EXPECT_EQ(tiny.a, 0.000001f);
    EXPECT_EQ(tiny.d, 3.0f);
    cPlane scaled(0, 3, 4, 10);
    // The length of (0,3,4) is 5, and d must be divided by it too, 10 / 5 = 2. Scaling the normal
    // alone would move the plane.
    scaled.Normalize();
    EXPECT_TRUE(VectorNear(scaled.Normal(), cVector3(0, 0.6f, 0.8f)));
    EXPECT_FLOAT_EQ(scaled.d, 2.0f);
}

TEST(GeometryPlane, IntersectRay) {
    const cPlane plane(0, 0, 1, -5);  // z = 5
    struct Case {
        const char* name;
        sRay ray;
        bool hit;
        float distance;  // written unless parallel
    };
    const Case kCases[] = {
        {"towards", {{1, 2, 0}, {0, 0, 1}}, true, 5},
        {"longer direction", {{1, 2, 0}, {0, 0, 2}}, true, 2.5f},
        {"from the back side", {{0, 0, 10}, {0, 0, -1}}, true, 5},
        {"slanted", {{0, 0, 0}, {3, 0, 4}}, true, 1.25f},
        {"pointing away", {{0, 0, 0}, {0, 0, -1}}, false, -5},
        {"parallel", {{0, 0, 0}, {1, 0, 0}}, false, -99},
        {"nearly parallel", {{0, 0, 0}, {1, 0, 0.00005f}}, false, -99},
        {"on the plane, parallel", {{0, 0, 5}, {0, 1, 0}}, false, -99},
    };
    // The distance counts multiples of the ray's direction, not world units: (3,0,4) climbs 4 per
    // step and needs 5 / 4 = 1.25 steps. A plane behind the origin still writes its negative
    // distance but returns false. The nearly parallel ray would meet the plane after 100000 steps
    // and is treated as parallel.
    for (const auto& c : kCases) {
        // Set again for each case, so that -99 afterwards proves the call wrote nothing.
        float distance = -99.0f;
        EXPECT_EQ(plane.IntersectRay(c.ray, distance), c.hit) << c.name;
        EXPECT_FLOAT_EQ(distance, c.distance) << c.name;
    }
}

namespace {

// A camera at the given position looking along +z with a 90 degree field of
// view, near 1 and far 100: at depth z the view spans -z..z on x and y.
cFrustum FrustumOfCameraAt(const cVector3& position) {
    cMatrix view = Translation(position.x, position.y, position.z);
    // The inversion happens inside the check and is needed: it turns the camera's placement into
    // the view matrix. EXPECT is used because ASSERT works only in functions that return void.
    EXPECT_TRUE(view.Invert());
    cMatrix projection;
    PerspectiveFov(projection, kPi / 2, 1.0f, 1.0f, 100.0f);
    cFrustum frustum;
    frustum.SetFromMatrix(view * projection);
    return frustum;
}

}  // namespace

TEST(GeometryFrustum, PlanesFaceInwards) {
    // At depth 10 the view reaches from -10 to 10, so (1,-2,10) is inside all planes. The points
    // below step just past one limit each, such as x = -11, so swapped plane indices are noticed.
    const cFrustum frustum = FrustumOfCameraAt(cVector3());
    for (int i = 0; i < FRUSTUM_PLANE_COUNT; ++i)
        EXPECT_GT(frustum.m_planes[i].DistanceTo(cVector3(1, -2, 10)), 0.0f) << i;
    EXPECT_LT(frustum.m_planes[FRUSTUM_NEAR].DistanceTo(cVector3(0, 0, 0.5f)), 0.0f);
    EXPECT_LT(frustum.m_planes[FRUSTUM_FAR].DistanceTo(cVector3(0, 0, 101)), 0.0f);
    EXPECT_LT(frustum.m_planes[FRUSTUM_LEFT].DistanceTo(cVector3(-11, 0, 10)), 0.0f);
    EXPECT_LT(frustum.m_planes[FRUSTUM_RIGHT].DistanceTo(cVector3(11, 0, 10)), 0.0f);
    EXPECT_LT(frustum.m_planes[FRUSTUM_TOP].DistanceTo(cVector3(0, 11, 10)), 0.0f);
    EXPECT_LT(frustum.m_planes[FRUSTUM_BOTTOM].DistanceTo(cVector3(0, -11, 10)), 0.0f);
}

TEST(GeometryFrustum, IntersectsBox) {
    struct Case {
        const char* name;
        cBox box;
        bool visible;
    };
    const Case kCases[] = {
        {"in front", {{-1, -1, 9}, {1, 1, 11}}, true},
        {"behind", {{-1, -1, -11}, {1, 1, -9}}, false},
        {"across the near plane", {{-1, -1, -1}, {1, 1, 2}}, true},
        {"across the left plane", {{-20, -1, 9}, {-5, 1, 11}}, true},
        {"wholly left", {{-30, -1, 9}, {-20, 1, 11}}, false},
        {"wholly above", {{-1, 20, 9}, {1, 30, 11}}, false},
        {"beyond the far plane", {{-1, -1, 200}, {1, 1, 210}}, false},
        {"around the whole frustum", {{-500, -500, -500}, {500, 500, 500}}, true},
        {"empty", cBox(), false},
    };
    // The box around the whole frustum has no corner inside it, so testing corners for containment
    // would reject it. A box may be dropped when it lies wholly outside one plane: the wholly left
    // box ends at x = -20, while the view at depth 11 ends at -11.
    const cFrustum frustum = FrustumOfCameraAt(cVector3());
    for (const auto& c : kCases)
        EXPECT_EQ(frustum.IntersectsBox(c.box), c.visible) << c.name;
}

TEST(GeometryFrustum, FollowsTheViewOfAMovedCamera) {
    // View x projection in that order: a camera moved back by 50 sees the
    // origin 50 ahead of it, and no longer sees what lies behind z = -49.
    const cFrustum frustum = FrustumOfCameraAt(cVector3(0, 0, -50));
    EXPECT_TRUE(frustum.IntersectsBox(cBox(cVector3(-1, -1, -1), cVector3(1, 1, 1))));
    EXPECT_FALSE(frustum.IntersectsBox(cBox(cVector3(-1, -1, -60), cVector3(1, 1, -52))));
    // At z = 60 to 70 this box is 110 to 120 ahead of the moved camera, past the far limit of 100.
    // A camera at the origin would see it, so this fails if the view is ignored.
    EXPECT_FALSE(frustum.IntersectsBox(cBox(cVector3(-1, -1, 60), cVector3(1, 1, 70))));
}
