#pragma once
// Small numeric helpers shared by every subsystem: number formatting, colour
// unpacking, clamping, interpolation and matrix scale.

#include "core/Matrix.h"
#include "core/Vector.h"

#include <cstdint>
#include <string>

// The value as "%f" prints it (six decimals), always with a '.' whatever
// the user's locale: the text goes into saves and scripts.
std::string FloatToString(float value);
// The value as "%i" prints it, as UTF-16 text.
std::u16string IntToWideString(int value);

// Splits a packed ARGB colour (alpha in bits 24-31, red 16-23, green 8-15,
// blue 0-7) into four 0..1 floats, each channel divided by 255.
void ArgbToFloats(uint32_t argb, float& alpha, float& red, float& green, float& blue);

// A colour of four 0..1 floats.
struct cColor {
    float r, g, b, a;

    constexpr cColor() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    constexpr cColor(float cr, float cg, float cb, float ca) : r(cr), g(cg), b(cb), a(ca) {}
    constexpr bool operator==(const cColor& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }

    void SetArgb(uint32_t argb) { ArgbToFloats(argb, a, r, g, b); }
};

// The packed ARGB colour of c: each channel limited to 0..1 and rounded to
// the nearest of 0..255.
uint32_t ColorToArgb(const cColor& c);

// value limited to low..high. When low > high there is no such range and
// the result is low.
template <typename T>
constexpr T Clamp(T low, T high, T value) {
    T upper = value > high ? high : value;
    return upper < low ? low : upper;
}

// out = a + (b - a) * t per component; out may be a or b.
void LerpVec3(cVector3& out, const cVector3& a, const cVector3& b, float t);

// Scales the first three elements of rows 0, 1 and 2 by scale.x, .y and .z:
// a scale applied before the matrix's rotation.
void ScaleMatrixRows(cMatrix& matrix, const cVector3& scale);
// The lengths of the first three elements of rows 0, 1 and 2: the scale of
// each local axis.
cVector3 GetMatrixScale(const cMatrix& matrix);

// The smallest power of two at or above n (texture sizes): 1 for n <= 1;
// 0 when n is above 2^30, whose next power does not fit an int.
int NextPowerOfTwo(int n);
