/*
 * Turns vectors and matrices into text and compares them element by element within an absolute
 * tolerance, so that a failed check prints both operands whole. A comparison stops at the first
 * element out of tolerance. Two small builders return a rotation or a translation as a value,
 * where the matrix methods fill an existing object.
 */
#pragma once
// Near-equality checks for the geometry tests, printing both operands.

#include "core/Matrix.h"
#include "core/Quaternion.h"
#include "core/Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

inline std::string ToText(const cVector3& v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

inline std::string ToText(const cMatrix& m) {
    std::ostringstream s;
    for (int row = 0; row < 4; ++row) {
        s << "\n  [";
        for (int column = 0; column < 4; ++column)
            s << (column ? ", " : "") << m(row, column);
        s << "]";
    }
    return s.str();
}

inline ::testing::AssertionResult VectorNear(const cVector3& actual, const cVector3& expected,
                                             float tolerance = 1e-5f) {
    // The test is a negated <= because a NaN difference makes <= false and so counts as a failure;
    // a plain > would let NaN pass. MatrixNear relies on the same form.
    for (int axis = 0; axis < 3; ++axis)
        if (!(std::fabs(actual[axis] - expected[axis]) <= tolerance))
            return ::testing::AssertionFailure()
                   << "got " << ToText(actual) << ", expected " << ToText(expected);
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult MatrixNear(const cMatrix& actual, const cMatrix& expected,
                                             float tolerance = 1e-5f) {
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance))
            return ::testing::AssertionFailure() << "element " << i << " differs; got" << ToText(actual)
                                                 << "\nexpected" << ToText(expected);
    return ::testing::AssertionSuccess();
}

inline cMatrix RotationAbout(const cVector3& axis, float angle) {
    cMatrix m;
    m.RotationAxis(axis, angle);
    return m;
}

inline cMatrix Translation(float x, float y, float z) {
    cMatrix m;
    m.SetTranslation(x, y, z);
    return m;
}

// As a float this is about 9e-8 above pi, so quarter and half turns leave tiny residues where
// exact ones would give 0.
constexpr float kPi = 3.14159265358979f;
