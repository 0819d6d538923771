/*
 * Pins down the conventions of the vector and matrix code with small inputs worked out by hand:
 * vectors are rows multiplied from the left, translation sits in the fourth row, and a product
 * applies its left factor first. SetTranslation and the SetRotation calls replace the whole
 * matrix, while the Rotate calls append to what is there, so those need a known starting matrix.
 * Checks are exact where values must be preserved or two routes must agree, and use a tolerance
 * where trigonometry or division rounds.
 */
#include "core/Matrix.h"

#include "tests/core/GeometryExpect.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(GeometryVector, NormalizeLeavesVectorsWithoutLengthAlone) {
    struct Case {
        const char* name;
        cVector3 v;
        cVector3 expected;
    };
    const Case kCases[] = {
        {"3-4-5", {3, 0, 4}, {0.6f, 0, 0.8f}},
        {"negative", {0, -2, 0}, {0, -1, 0}},
        {"zero", {0, 0, 0}, {0, 0, 0}},
        {"below the limit", {0.000001f, 0, 0}, {0.000001f, 0, 0}},
    };
    for (const auto& c : kCases) {
        cVector3 v = c.v;
        v.Normalize();
        // The default tolerance of 1e-5 would accept (0,0,0) for the 0.000001 vector; 1e-7 tells a
        // vector left alone from one that was cleared.
        EXPECT_TRUE(VectorNear(v, c.expected, 1e-7f)) << c.name;
    }
}

TEST(GeometryVector, CrossFollowsAxisOrderAndAngleIsClamped) {
    EXPECT_EQ(Cross(cVector3(1, 0, 0), cVector3(0, 1, 0)), cVector3(0, 0, 1));
    EXPECT_EQ(Cross(cVector3(0, 1, 0), cVector3(1, 0, 0)), cVector3(0, 0, -1));
    EXPECT_NEAR(cVector3(1, 0, 0).AngleTo(cVector3(0, 3, 0)), kPi / 2, 1e-6f);
    // The cosine of parallel vectors rounds to just below or above 1; the
    // angle must come out near 0, never NaN.
    const cVector3 kDirections[] = {{0.1f, 0.7f, 0.3f}, {1, 1, 1}, {0.3f, 0.3f, 0.3f}, {7, -3, 0.2f}};
    // Near a cosine of 1 the arc cosine is steep: a rounding error of 6e-8 already gives an angle
    // of about 3.5e-4, hence the wide tolerance of 1e-3. Scaling by 3 also shows that the lengths
    // divide out.
    for (const cVector3& v : kDirections) {
        EXPECT_NEAR(v.AngleTo(v * 3.0f), 0.0f, 1e-3f) << ToText(v);
        EXPECT_NEAR(v.AngleTo(-v), kPi, 1e-3f) << ToText(v);
    }
    const cVector3 v(1, 2, 3);
    // A zero vector has no direction, and dividing by its length would give NaN; the agreed answer
    // is exactly 0.
    EXPECT_EQ(v.AngleTo(cVector3()), 0.0f);
}

TEST(GeometryVector, Vec4MinTakesEachSmallerComponent) {
    sVector4 out;
    // The inputs cover a smaller value on either side, a tie in z, and w, which takes part like
    // the other components.
    Vec4Min(sVector4(1, 5, -2, 7), sVector4(3, 4, -2, -8), out);
    EXPECT_EQ(out, sVector4(1, 4, -2, -8));
    Vec4Min(out, sVector4(0, 9, 9, 9), out);  // in place
    EXPECT_EQ(out, sVector4(0, 4, -2, -8));
}

TEST(GeometryMatrix, LayoutPutsTranslationInTheFourthRow) {
    cMatrix m;
    // The translation comes first and the scale second. Both are vectors, so swapping them still
    // compiles, and only the layout check below would show it.
    m.SetScaleTranslation(cVector3(1, 2, 3), cVector3(4, 5, 6));
    EXPECT_EQ(m, cMatrix(4, 0, 0, 0, 0, 5, 0, 0, 0, 0, 6, 0, 1, 2, 3, 1));
    // No trace of the scale 4, 5, 6 may remain: SetTranslation resets the other rows to identity.
    m.SetTranslation(7, 8, 9);
    EXPECT_EQ(m, cMatrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 8, 9, 1));
    EXPECT_EQ(m.GetTranslation(), cVector3(7, 8, 9));
    EXPECT_EQ(Vec3Transform(cVector3(1, 1, 1), m), cVector3(8, 9, 10));
}

TEST(GeometryMatrix, MultiplyAppliesTheLeftMatrixFirst) {
    const cMatrix move = Translation(1, 0, 0);
    cMatrix turn;
    turn.SetRotationZ(kPi / 2);
    const cVector3 p(1, 0, 0);

    cMatrix moveThenTurn;
    cMatrix::Multiply(moveThenTurn, move, turn);
    // (1,0,0) -> (2,0,0) -> a quarter turn about z -> (0,2,0).
    EXPECT_TRUE(VectorNear(Vec3Transform(p, moveThenTurn), cVector3(0, 2, 0)));
    // (1,0,0) -> (0,1,0) -> (1,1,0).
    EXPECT_TRUE(VectorNear(Vec3Transform(p, turn * move), cVector3(1, 1, 0)));

    // The remaining forms must reproduce the static product exactly. With two arguments the member
    // writes this times the right matrix to the output; with one it replaces this.
    cMatrix viaMember;
    move.Multiply(viaMember, turn);
    EXPECT_EQ(viaMember, moveThenTurn);
    cMatrix inPlace = move;
    inPlace.Multiply(turn);
    EXPECT_EQ(inPlace, moveThenTurn);
    // Here the output is also the right operand, so the product has to be formed from the old
    // values. Writing elements straight into the output would feed finished results back into
    // later sums.
    cMatrix aliasedRight = turn;
    cMatrix::Multiply(aliasedRight, move, aliasedRight);
    EXPECT_EQ(aliasedRight, moveThenTurn);
}

TEST(GeometryMatrix, InverseOfKnownMatrices) {
    struct Case {
        const char* name;
        cMatrix m;
        cMatrix inverse;
    };
    const Case kCases[] = {
        {"scale and translation", cMatrix(2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 1, 2, 3, 1),
         cMatrix(0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -0.5f, -0.5f, -0.375f, 1)},
        {"shear with a projective column", cMatrix(1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 3, 0, 0, 0, 1),
         cMatrix(1, -2, 0, 0, 0, 1, 0, 0, 0, 0, 1, -3, 0, 0, 0, 1)},
        {"axis permutation", cMatrix(0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1),
         cMatrix(0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1)},
    };
    // Each inverse can be checked by hand. In the first, the translation becomes minus itself over
    // the scale: -1/2, -2/4, -3/8. The second has a 3 in its fourth column, so a shortcut for
    // affine matrices would fail. The third has zeros on its diagonal, so elimination has to
    // exchange rows before dividing; its inverse is its transpose.
    for (const auto& c : kCases) {
        cMatrix m = c.m;
        EXPECT_TRUE(m.Invert()) << c.name;
        EXPECT_TRUE(MatrixNear(m, c.inverse)) << c.name;
    }
}

TEST(GeometryMatrix, InverseTimesOriginalIsIdentity) {
    cMatrix projection;
    // A deep depth range makes the projection's last two columns nearly
    // equal, which no float inverse survives; a shallow one keeps the check
    // about the inverse rather than about rounding.
    PerspectiveFov(projection, 0.8f, 0.75f, 1.0f, 10.0f);
    cMatrix transform = RotationAbout(cVector3(1, 2, -0.5f), 0.7f);
    transform.RotateY(-1.2f);
    transform.Multiply(Translation(-3, 1.2f, 5));
    const cMatrix kMatrices[] = {
        transform,
        transform * projection,  // what picking inverts: world x view x projection
        cMatrix(2, -1, 0, 3, 1, 3, 1, 0, 0, 2, -1, 1, 4, 0, 1, 2),
    };
    // The product is tested from both sides, against a default matrix, which is the identity.
    // ASSERT ends the test on a failed inversion, since the products would then be built from the
    // unchanged matrix and say nothing about an inverse.
    for (const cMatrix& m : kMatrices) {
        cMatrix inverse = m;
        ASSERT_TRUE(inverse.Invert());
        EXPECT_TRUE(MatrixNear(m * inverse, cMatrix(), 1e-4f));
        EXPECT_TRUE(MatrixNear(inverse * m, cMatrix(), 1e-4f));
    }
}

TEST(GeometryMatrix, SingularMatrixIsLeftUnchanged) {
    const cMatrix flat(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 5, 6, 7, 1);  // squashes z
    cMatrix m = flat;
    EXPECT_FALSE(m.Invert());
    // The comparison is exact so that a half-finished elimination cannot pass: a caller that gets
    // false still holds its old matrix.
    EXPECT_EQ(m, flat);
}

TEST(GeometryMatrix, RotationAxisMatchesTheAxisRotations) {
    const float kAngles[] = {0.0f, 0.3f, kPi / 2, -2.0f, kPi};
    for (float angle : kAngles) {
        cMatrix expected;
        expected.SetRotationX(angle);
        EXPECT_TRUE(MatrixNear(RotationAbout(cVector3(1, 0, 0), angle), expected)) << "x " << angle;
        expected.SetRotationZ(angle);
        EXPECT_TRUE(MatrixNear(RotationAbout(cVector3(0, 0, 1), angle), expected)) << "z " << angle;
        // The axis need not be of unit length.
        EXPECT_TRUE(MatrixNear(RotationAbout(cVector3(0, 0, 5), angle), expected)) << "long z " << angle;
        // RotateY appends to the matrix, so a fresh identity is needed for each angle. The
        // expected matrix above can be reused because the SetRotation calls overwrite it.
        cMatrix aboutY;
        aboutY.RotateY(angle);
        EXPECT_TRUE(MatrixNear(RotationAbout(cVector3(0, 1, 0), angle), aboutY)) << "y " << angle;
    }
}

TEST(GeometryMatrix, RotationsTurnAxesTheLeftHandedWay) {
    struct Case {
        const char* name;
        cMatrix m;
        cVector3 from;
        cVector3 to;
    };
    // A positive angle moves along the cycle x to y to z to x. A transposed rotation matrix would
    // turn the other way and send y to -z in the first case. y90 relies on starting as the
    // identity, because RotateY appends.
    cMatrix x90, z90, y90;
    x90.SetRotationX(kPi / 2);
    z90.SetRotationZ(kPi / 2);
    y90.RotateY(kPi / 2);
    const Case kCases[] = {
        {"x: y to z", x90, {0, 1, 0}, {0, 0, 1}},
        {"z: x to y", z90, {1, 0, 0}, {0, 1, 0}},
        {"y: z to x", y90, {0, 0, 1}, {1, 0, 0}},
        // A third of a turn about the space diagonal cycles the axes.
        {"diagonal: x to y", RotationAbout(cVector3(1, 1, 1), 2 * kPi / 3), {1, 0, 0}, {0, 1, 0}},
        {"diagonal: y to z", RotationAbout(cVector3(1, 1, 1), 2 * kPi / 3), {0, 1, 0}, {0, 0, 1}},
    };
    for (const auto& c : kCases)
        EXPECT_TRUE(VectorNear(Vec3Transform(c.from, c.m), c.to)) << c.name;
}

TEST(GeometryMatrix, RotateAppendsTheRotationAfterTheMatrix) {
    // The origin tells the two orders apart: moved first it reaches (1,0,0) and the turn then
    // carries it away, while turning first would leave it at (1,0,0). The matrix is rebuilt before
    // each variant because the Rotate calls change it in place.
    cMatrix m = Translation(1, 0, 0);
    m.RotateZ(kPi / 2);
    // Moved first, then turned: the origin ends at (0,1,0).
    EXPECT_TRUE(VectorNear(Vec3Transform(cVector3(), m), cVector3(0, 1, 0)));
    m = Translation(1, 0, 0);
    m.RotateAxis(cVector3(0, 0, 1), kPi / 2);
    EXPECT_TRUE(VectorNear(Vec3Transform(cVector3(), m), cVector3(0, 1, 0)));
    m = Translation(1, 0, 0);
    m.RotateY(kPi / 2);
    // A positive turn about y takes z to x and therefore x to -z, so (1,0,0) ends at (0,0,-1).
    EXPECT_TRUE(VectorNear(Vec3Transform(cVector3(), m), cVector3(0, 0, -1)));
}

TEST(GeometryMatrix, FaceTowardsPointsTheThirdRowAtTheTarget) {
    struct Case {
        const char* name;
        cVector3 target;
        cVector3 forward;
    };
    const Case kCases[] = {
        {"ahead along +z", {1, 2, 100}, {0, 0, 1}},
        {"behind along -z", {1, 2, -7}, {0, 0, -1}},
        {"along +x", {11, 2, 3}, {1, 0, 0}},
        {"along -y", {1, -5, 3}, {0, -1, 0}},
        {"oblique", {2, 4, 5}, cVector3(1, 2, 2) / 3.0f},
    };
    // The expected forward is the unit vector from the position (1,2,3) to the target: (2,4,5)
    // gives (1,2,2), of length 3. Targets straight along +z and -z are the special cases, since
    // the cross product of z and the direction is zero there and supplies no turning axis.
    for (const auto& c : kCases) {
        cMatrix m = RotationAbout(cVector3(0.3f, 1, 0), 0.9f);  // earlier rotation is dropped
        m.PutTranslation(cVector3(1, 2, 3));
        m.FaceTowards(c.target);
        EXPECT_TRUE(VectorNear(m.GetRow(2), c.forward)) << c.name;
        EXPECT_EQ(m.GetTranslation(), cVector3(1, 2, 3)) << c.name;
        // Still a rotation: orthonormal rows.
        EXPECT_NEAR(m.GetRow(0).Dot(m.GetRow(1)), 0.0f, 1e-5f) << c.name;
        EXPECT_NEAR(m.GetRow(0).Length(), 1.0f, 1e-5f) << c.name;
        EXPECT_NEAR(m.GetRow(1).Length(), 1.0f, 1e-5f) << c.name;
        EXPECT_EQ(m[3], 0.0f);
        EXPECT_EQ(m[15], 1.0f);
    }
}

TEST(GeometryMatrix, FaceTowardsTurnsOffAxisTargetsTheShortWayAboutZCrossD) {
    // The turn is the one rotation about the axis z x d that takes the third
    // row onto d: a vector along that axis stays where it is, and the third
    // row is d itself, never its mirror (-d.x, -d.y, d.z) that the turn
    // about d x z would give.
    const cVector3 kTargets[] = {
        {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 2, 2}, {-2, 1, 3}, {3, -1, -4}, {0.2f, 0.1f, -1},
    };
    for (const cVector3& target : kTargets) {
        cVector3 d = target;
        d.Normalize();
        // The default matrix sits at the origin, so the target itself is the direction to face.
        cMatrix m;
        m.FaceTowards(target);
        EXPECT_TRUE(VectorNear(m.GetRow(2), d)) << target.x << "," << target.y << "," << target.z;
        // This holds only while d has an x or y part. For a target on the z axis the mirror equals
        // d, which is why the list has none.
        EXPECT_FALSE(VectorNear(m.GetRow(2), cVector3(-d.x, -d.y, d.z))) << target.x << "," << target.y;
        // z x d is (-d.y, d.x, 0): the target (1,2,2) gives (-2/3, 1/3, 0) before normalizing.
        // Points on a rotation axis do not move, so a different axis with the same third row would
        // show up here.
        cVector3 axis = cVector3(0, 0, 1).Cross(d);
        axis.Normalize();
        EXPECT_TRUE(VectorNear(Vec3Transform(axis, m), axis))
            << target.x << "," << target.y << "," << target.z;
    }
}

TEST(GeometryMatrix, FaceTowardsItsOwnPositionKeepsOnlyTheTranslation) {
    cMatrix m = RotationAbout(cVector3(1, 0, 0), 1.0f);
    m.PutTranslation(cVector3(4, 5, 6));
    // The direction to the target is zero, so there is nothing to normalize or turn towards. The
    // old rotation still has to go, leaving exactly a pure translation.
    m.FaceTowards(cVector3(4, 5, 6));
    EXPECT_EQ(m, Translation(4, 5, 6));
}

TEST(GeometryMatrix, TransformVectorDividesByW) {
    cMatrix projection;
    // A 90 degree view with aspect 1 gives 1 / tan(45) = 1 on the diagonal. The depth terms are
    // 101 / 100 = 1.01 and -1 * 1.01.
    PerspectiveFov(projection, kPi / 2, 1.0f, 1.0f, 101.0f);
    EXPECT_TRUE(MatrixNear(projection, cMatrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.01f, 1, 0, 0, -1.01f, 0)));
    struct Case {
        const char* name;
        cVector3 v;
        cVector3 expected;
    };
    const Case kCases[] = {
        {"near plane", {0, 0, 1}, {0, 0, 0}},
        {"far plane", {0, 0, 101}, {0, 0, 1}},
        {"off axis", {1, -1, 2}, {0.5f, -0.5f, 0.505f}},
    };
    // Depth 2 gives z = 2 * 1.01 - 1.01 = 1.01 and w = 2, so after the division (1,-1,2) becomes
    // (0.5,-0.5,0.505). The near plane comes out at 0 and the far plane at 101 / 101 = 1.
    for (const auto& c : kCases) {
        cVector3 out;
        projection.TransformVector(out, c.v);
        EXPECT_TRUE(VectorNear(out, c.expected)) << c.name;
    }
    sVector4 clip;
    // Vec4Transform leaves the division to the caller: the same point keeps 1.01 as z and carries
    // 2 in w.
    Vec4Transform(clip, sVector4(1, -1, 2, 1), projection);
    EXPECT_TRUE(VectorNear(clip.XYZ(), cVector3(1, -1, 1.01f)));
    EXPECT_FLOAT_EQ(clip.w, 2.0f);
    Vec4Transform(clip, sVector4(1, 2, 3, 0), Translation(10, 20, 30));  // a direction ignores translation
    EXPECT_EQ(clip, sVector4(1, 2, 3, 0));
}

TEST(GeometryMatrix, OrthoOffCenterMapsTheBoxOntoClipSpace) {
    cMatrix ortho;
    // The arguments run left, right, bottom, top, near, far. x = 400 maps to 2 * 400 / 800 - 1 =
    // 0, while depth goes to 0..1 rather than -1..1.
    OrthoOffCenter(ortho, 0, 800, 0, 600, 0, 1);
    struct Case {
        cVector3 v;
        cVector3 expected;
    };
    const Case kCases[] = {
        {{0, 0, 0}, {-1, -1, 0}}, {{800, 600, 1}, {1, 1, 1}}, {{400, 300, 0.5f}, {0, 0, 0.5f}}};
    for (const auto& c : kCases)
        EXPECT_TRUE(VectorNear(Vec3Transform(c.v, ortho), c.expected)) << ToText(c.v);
    // Top and bottom swapped: y grows downwards as on the screen.
    OrthoOffCenter(ortho, 0, 800, 600, 0, 0, 1);
    EXPECT_TRUE(VectorNear(Vec3Transform(cVector3(0, 0, 0), ortho), cVector3(-1, 1, 0)));
}

TEST(GeometryMatrix, ElementWiseOperationsAndTranspose) {
    const cMatrix a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    cMatrix out;
    // This line also fills the output with 2a, which the sum and the difference below depend on.
    // The values are small integers, exact in float, so no tolerance is needed.
    EXPECT_EQ(a.Scaled(out, 2.0f), cMatrix(2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32));
    cMatrix sum;
    a.Add(sum, out);
    EXPECT_EQ(sum, cMatrix(a).Scale(3.0f));
    cMatrix difference;
    // The operand order matters: the output minus the argument, 2a - a = a.
    out.Subtract(difference, a);
    EXPECT_EQ(difference, a);
    cMatrix t = a;
    t.Transpose();
    EXPECT_EQ(t, cMatrix(1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16));
}

TEST(GeometryMatrix, Matrix2DTakesTheXYPartAndTranslation) {
    const cMatrix m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    cMatrix2D flat(m);
    // The 2D form keeps columns one and two of rows one, two and four. Its third column is fixed
    // at 0, 0, 1 and does not come from the source's 4, 8 and 16.
    const float expected[9] = {1, 2, 0, 5, 6, 0, 13, 14, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(flat.m[i], expected[i]) << i;
    float x = 0, y = 0;
    // The results come first and the input point last.
    flat.TransformPoint(x, y, 1, 1);
    EXPECT_EQ(x, 1 + 5 + 13);
    EXPECT_EQ(y, 2 + 6 + 14);
}
