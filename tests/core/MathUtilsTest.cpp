/*
 * Checks the small numeric helpers against tables of inputs and exact results: number to text,
 * colour unpacking, clamping, interpolation, matrix scaling and rounding up to a power of two. The
 * tests share no state and can run in any order. Most compare exactly, since the inputs were
 * picked to have exact results; the matrix scale test allows a tolerance because a rotation brings
 * rounding with it.
 */
#include "core/MathUtils.h"

#include "tests/core/GeometryExpect.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdio>

TEST(MathUtils, FloatToStringPrintsSixDecimals) {
    struct Case {
        float value;
        const char* text;
    };
    // Negative zero keeps its sign. The sixth decimal is rounded, not cut: 0.0000004 falls to zero
    // while 0.0000006 rises to 0.000001. Above 2^24 neighbouring floats are 2 apart, which is why
    // 16777217 prints as 16777216.
    const Case kCases[] = {
        {0.0f, "0.000000"},
        {-0.0f, "-0.000000"},
        {1.5f, "1.500000"},
        {-2.25f, "-2.250000"},
        {0.1f, "0.100000"},
        {0.0000004f, "0.000000"},
        {0.0000006f, "0.000001"},
        {1234567.0f, "1234567.000000"},
        {16777217.0f, "16777216.000000"},  // not representable: the float's value is printed
        {1e10f, "10000000000.000000"},
        {FLT_MAX, "340282346638528859811704183484516925440.000000"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(FloatToString(c.value), c.text) << c.text;
}

TEST(MathUtils, FloatToStringAgreesWithPrintf) {
    const float kValues[] = {3.14159265f, -0.000123f, 2.5e-7f, 7.0000005f, 98765.4321f, -1e20f, 0.125f};
    for (float v : kValues) {
        // The longest value here, -1e20, takes 29 characters: a sign, 21 digits, the point and six
        // decimals. A much larger value would need a bigger buffer.
        char expected[64];
        std::snprintf(expected, sizeof(expected), "%f", double(v));
        EXPECT_EQ(FloatToString(v), expected);
    }
}

TEST(MathUtils, IntToWideString) {
    EXPECT_EQ(IntToWideString(0), u"0");
    EXPECT_EQ(IntToWideString(-42), u"-42");
    EXPECT_EQ(IntToWideString(INT_MAX), u"2147483647");
    // The magnitude of INT_MIN does not fit an int, so a conversion that negates first would
    // overflow here.
    EXPECT_EQ(IntToWideString(INT_MIN), u"-2147483648");
}

TEST(MathUtils, ArgbToFloatsTakesAlphaFromTheTopByte) {
    struct Case {
        uint32_t argb;
        float a, r, g, b;
    };
    // The case 0x80402010 has four different bytes, 128, 64, 32 and 16, so two swapped channels
    // cannot go unnoticed.
    const Case kCases[] = {
        {0xFF000000u, 1, 0, 0, 0},
        {0x00FF0000u, 0, 1, 0, 0},
        {0x0000FF00u, 0, 0, 1, 0},
        {0x000000FFu, 0, 0, 0, 1},
        {0x80402010u, 128 / 255.0f, 64 / 255.0f, 32 / 255.0f, 16 / 255.0f},
        {0xFFFFFFFFu, 1, 1, 1, 1},
    };
    for (const auto& c : kCases) {
        // Starting at -1, outside the 0 to 1 range of results, makes an output that was never
        // written fail the comparison.
        float a = -1, r = -1, g = -1, b = -1;
        ArgbToFloats(c.argb, a, r, g, b);
        EXPECT_EQ(a, c.a) << std::hex << c.argb;
        EXPECT_EQ(r, c.r) << std::hex << c.argb;
        EXPECT_EQ(g, c.g) << std::hex << c.argb;
        EXPECT_EQ(b, c.b) << std::hex << c.argb;
        cColor colour;
        colour.SetArgb(c.argb);
        // The colour's constructor takes alpha last, while ArgbToFloats hands it back first.
        EXPECT_EQ(colour, cColor(c.r, c.g, c.b, c.a)) << std::hex << c.argb;
    }
}

TEST(MathUtils, Clamp) {
    struct Case {
        float low, high, value, expected;
    };
    // When low is above high the result is low whatever the value: with 5 and 1, the values 3, 10
    // and -10 all give 5.
    const Case kCases[] = {
        {0, 1, 0.5f, 0.5f}, {0, 1, -1, 0}, {0, 1, 2, 1}, {0, 1, 0, 0},  {0, 1, 1, 1},
        {-3, -1, -2, -2},   {2, 2, 5, 2},  {5, 1, 3, 5}, {5, 1, 10, 5}, {5, 1, -10, 5},  // no range: low
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Clamp(c.low, c.high, c.value), c.expected) << c.low << " " << c.high << " " << c.value;
    // Whole numbers go through the same call and come back without a detour through float
    // literals.
    EXPECT_EQ(Clamp(0, 255, 300), 255);
    EXPECT_EQ(Clamp(0, 255, -4), 0);
}

TEST(MathUtils, LerpVec3) {
    const cVector3 a(1, 2, 3), b(3, -2, 3);
    cVector3 out;
    LerpVec3(out, a, b, 0.0f);
    EXPECT_EQ(out, a);
    LerpVec3(out, a, b, 1.0f);
    EXPECT_EQ(out, b);
    // A quarter of the way: x is 1 + 0.25 * 2 = 1.5, y is 2 - 0.25 * 4 = 1, and z stays 3 because
    // both ends agree.
    LerpVec3(out, a, b, 0.25f);
    EXPECT_EQ(out, cVector3(1.5f, 1, 3));
    out = a;
    // A factor of 2 goes as far again beyond b: x is 1 + 2 * 2 = 5 and y is 2 - 2 * 4 = -6. The
    // output is also the first input, so no component may depend on one already overwritten.
    LerpVec3(out, out, b, 2.0f);  // extrapolates; out aliases a
    EXPECT_EQ(out, cVector3(5, -6, 3));
}

TEST(MathUtils, ScaleMatrixRowsAndGetMatrixScale) {
    cMatrix m = RotationAbout(cVector3(1, 2, 3), 0.8f);
    // The translation is set before scaling so the checks below can show that scaling leaves it
    // alone.
    m.PutTranslation(cVector3(7, 8, 9));
    ScaleMatrixRows(m, cVector3(2, 3, 0.5f));
    // The rows of a rotation have length 1, so after scaling their lengths are the factors
    // themselves.
    EXPECT_TRUE(VectorNear(GetMatrixScale(m), cVector3(2, 3, 0.5f)));
    // Scaling the rows scales before the rotation: local x is stretched.
    cMatrix plain = RotationAbout(cVector3(1, 2, 3), 0.8f);
    EXPECT_TRUE(
        VectorNear(Vec3TransformNormal(cVector3(1, 0, 0), m), Vec3TransformNormal(cVector3(2, 0, 0), plain)));
    EXPECT_EQ(m.GetTranslation(), cVector3(7, 8, 9));
    EXPECT_EQ(m[3], 0.0f);
    EXPECT_EQ(m[15], 1.0f);
}

TEST(MathUtils, NextPowerOfTwo) {
    struct Case {
        int n;
        int expected;
    };
    // Zero and negative input give 1. The largest power of two an int holds is 2^30, so anything
    // above it gives 0 instead of overflowing.
    const Case kCases[] = {
        {INT_MIN, 1},
        {-5, 1},
        {0, 1},
        {1, 1},
        {2, 2},
        {3, 4},
        {255, 256},
        {256, 256},
        {257, 512},
        {300, 512},
        {8191, 8192},
        {8192, 8192},
        {8193, 16384},
        {1 << 30, 1 << 30},
        {(1 << 30) + 1, 0},
        {INT_MAX, 0},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(NextPowerOfTwo(c.n), c.expected) << c.n;
    // The loop stops at 29 because the second check needs 1 << (k + 1), and for k = 30 that would
    // no longer fit an int.
    for (int k = 1; k < 30; ++k) {
        EXPECT_EQ(NextPowerOfTwo(1 << k), 1 << k) << k;
        EXPECT_EQ(NextPowerOfTwo((1 << k) + 1), 1 << (k + 1)) << k;
    }
}
