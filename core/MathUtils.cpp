/*
 * Stateless helpers that turn numbers into text without consulting the locale, pack and unpack
 * 8-bit colour channels, and apply or measure the scale held in a matrix's rows.
 */
#include "core/MathUtils.h"

#include <charconv>

std::string FloatToString(float value) {
    // The widest float in fixed notation has 39 integer digits.
    char text[64];
    // A sign, 39 digits, the point and six decimals make 47 characters, so the buffer cannot run
    // out and result.ec needs no check.
    auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, 6);
    return std::string(text, result.ptr);
}

std::u16string IntToWideString(int value) {
    char text[16];
    auto result = std::to_chars(text, text + sizeof(text), value);
    // Digits and the minus sign are ASCII, so widening each char gives valid UTF-16.
    return std::u16string(text, result.ptr);
}

void ArgbToFloats(uint32_t argb, float& alpha, float& red, float& green, float& blue) {
    alpha = float((argb >> 24) & 0xFFu) / 255.0f;
    red = float((argb >> 16) & 0xFFu) / 255.0f;
    green = float((argb >> 8) & 0xFFu) / 255.0f;
    blue = float(argb & 0xFFu) / 255.0f;
}

uint32_t ColorToArgb(const cColor& c) {
    // The cast truncates, so adding 0.5 rounds: 0.5 gives 127.5 + 0.5 = 128.
    auto byte = [](float v) { return static_cast<uint32_t>(Clamp(0.0f, 1.0f, v) * 255.0f + 0.5f); };
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

void LerpVec3(cVector3& out, const cVector3& a, const cVector3& b, float t) {
    out = cVector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

void ScaleMatrixRows(cMatrix& matrix, const cVector3& scale) {
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            matrix(row, column) *= scale[row];
}

cVector3 GetMatrixScale(const cMatrix& matrix) {
    return {matrix.GetRow(0).Length(), matrix.GetRow(1).Length(), matrix.GetRow(2).Length()};
}

int NextPowerOfTwo(int n) {
    if (n <= 1)
        return 1;
    // Past 2^30 the doubling below would overflow before reaching n.
    if (n > (1 << 30))
        return 0;
    int power = 1;
    while (power < n)
        power <<= 1;
    return power;
}
