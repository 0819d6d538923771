/*
 * Checks quaternions mainly through the matrices they produce, using the matrix rotations as the
 * reference. Small helpers build a quaternion from axis and angle, convert it to a matrix, and
 * compare two quaternions regardless of sign. On these rest the round trip through a matrix and
 * the interpolation tests, which cover both ends, the shorter arc and nearly equal inputs.
 */
#include "core/Quaternion.h"

#include "tests/core/GeometryExpect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

cQuaternion AxisAngle(const cVector3& axis, float angle) {
    cQuaternion q;
    q.SetRotationAxis(axis, angle);
    return q;
}

cMatrix MatrixOf(const cQuaternion& q) {
    cMatrix m;
    q.ToMatrix(m);
    return m;
}

// q and -q are one rotation.
::testing::AssertionResult SameRotation(const cQuaternion& a, const cQuaternion& b) {
    // For unit quaternions this is the cosine of half the angle between the rotations, so 1e-5
    // admits about 0.009 radians. Matrix comparisons are the finer check. A NaN fails, since the
    // comparison below is then false.
    float dot = std::fabs(a.Dot(b));
    if (std::fabs(dot - 1.0f) <= 1e-5f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x << ", " << b.y
           << ", " << b.z << ", " << b.w << ")";
}

}  // namespace

TEST(GeometryQuaternion, ToMatrixOfAQuarterTurnAboutZ) {
    // A quaternion stores half the angle: for 90 degrees both sin(45) and cos(45) are 0.7071. The
    // arguments run x, y, z, w.
    const float h = std::sqrt(0.5f);
    cMatrix expected;
    expected.SetRotationZ(kPi / 2);
    EXPECT_TRUE(MatrixNear(MatrixOf(cQuaternion(0, 0, h, h)), expected));
    EXPECT_TRUE(MatrixNear(MatrixOf(cQuaternion()), cMatrix()));
}

TEST(GeometryQuaternion, ToMatrixAgreesWithRotationAxis) {
    struct Case {
        cVector3 axis;
        float angle;
    };
    const Case kCases[] = {{{1, 0, 0}, 0.5f}, {{0, 1, 0}, -1.3f}, {{1, 2, 3}, 2.5f}, {{-1, 0.5f, 0.2f}, kPi}};
    for (const auto& c : kCases)
        EXPECT_TRUE(MatrixNear(MatrixOf(AxisAngle(c.axis, c.angle)), RotationAbout(c.axis, c.angle)))
            << ToText(c.axis) << " " << c.angle;
}

TEST(GeometryQuaternion, MatrixRoundTripOnEveryBranch) {
    // Half turns make the trace -1 and exercise the branches that divide by
    // x, y or z instead of w.
    struct Case {
        const char* name;
        cVector3 axis;
        float angle;
    };
    const Case kCases[] = {
        {"small", {0, 0, 1}, 0.1f},
        {"general", {1, 2, 3}, 1.7f},
        {"half turn x", {1, 0, 0}, kPi},
        {"half turn y", {0, 1, 0}, kPi},
        {"half turn z", {0, 0, 1}, kPi},
        {"near half turn", {0.2f, -1, 0.4f}, 3.1f},
        {"negative angle", {-1, 1, 0}, -2.9f},
    };
    // A half turn has w = cos(90) = 0, and at 3.1 radians w is still only about 0.02, a poor
    // divisor. The result may come back as -q, which is why the quaternions are compared without
    // regard to sign.
    for (const auto& c : kCases) {
        const cQuaternion q = AxisAngle(c.axis, c.angle);
        const cMatrix m = MatrixOf(q);
        cQuaternion back;
        back.FromMatrix(m);
        EXPECT_TRUE(SameRotation(back, q)) << c.name;
        EXPECT_TRUE(MatrixNear(MatrixOf(back), m)) << c.name;
    }
}

TEST(GeometryQuaternion, SlerpEndsAndMiddle) {
    const cQuaternion from;  // identity
    const cQuaternion to = AxisAngle(cVector3(0, 0, 1), kPi / 2);
    cQuaternion out;
    from.Slerp(out, to, 0.0f);
    EXPECT_TRUE(SameRotation(out, from));
    from.Slerp(out, to, 1.0f);
    EXPECT_TRUE(SameRotation(out, to));
    from.Slerp(out, to, 0.5f);
    EXPECT_TRUE(SameRotation(out, AxisAngle(cVector3(0, 0, 1), kPi / 4)));
    // A plain average of the two ends would point the right way but have length cos(22.5), about
    // 0.92, so the length is checked as well.
    EXPECT_NEAR(out.Length(), 1.0f, 1e-6f);
}

TEST(GeometryQuaternion, SlerpTakesTheShorterArc) {
    const cQuaternion from;
    const cQuaternion to = AxisAngle(cVector3(0, 0, 1), kPi / 2);
    cQuaternion viaQ, viaMinusQ;
    from.Slerp(viaQ, to, 0.5f);
    // The dot product with -to is -0.707. A negative value means that one end has to be negated
    // before blending.
    from.Slerp(viaMinusQ, -to, 0.5f);
    // -q is the same quarter turn; the long way round would be 135 degrees
    // the other way at the midpoint.
    EXPECT_TRUE(SameRotation(viaMinusQ, viaQ));
    EXPECT_TRUE(MatrixNear(MatrixOf(viaMinusQ), RotationAbout(cVector3(0, 0, 1), kPi / 4)));
}

TEST(GeometryQuaternion, SlerpOfNearlyEqualQuaternionsIsFinite) {
    const cQuaternion a = AxisAngle(cVector3(1, 1, 0), 0.5f);
    const cQuaternion b = AxisAngle(cVector3(1, 1, 0), 0.50001f);
    cQuaternion out = a;
    // The angle between the inputs is 0, so dividing by its sine would give 0 / 0. As the output
    // is also the start, its components must be read before they are overwritten.
    out.Slerp(out, a, 0.3f);  // identical, and out aliases this
    EXPECT_TRUE(SameRotation(out, a));
    // The two differ by 5e-6 in half angle, whose cosine rounds to 1 in float, so they need the
    // same special path as identical inputs.
    a.Slerp(out, b, 0.5f);
    EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.w));
    EXPECT_TRUE(SameRotation(out, a));
}
