/*
 * Supplies vector arithmetic as small inline functions without shared state. The plain operators
 * return new values, while the compound ones and Normalize change the vector in place and return
 * it, so calls can be chained. Lengths and angles build on Dot, and the free Dot, Cross and Length
 * forward to the members. Functions that need a square root or an arc cosine are not constexpr and
 * so cannot serve in constant expressions.
 */
#pragma once
// 3- and 4-component float vectors. Points and directions are row vectors
// multiplied on the left of a matrix (see Matrix.h).

#include <cmath>

// Below this length a vector has no usable direction: normalising leaves it
// as it is instead of dividing by (almost) zero.
constexpr float kMinNormalizeLength = 0.00001f;

struct cVector3 {
    float x, y, z;

    constexpr cVector3() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr cVector3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    // Axis 0, 1 or 2 (any other index reads z).
    constexpr float operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
    // Maps indices like the read-only form, so a write through any index other than 0 or 1 lands
    // in z.
    constexpr float& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }

    constexpr cVector3 operator-() const { return {-x, -y, -z}; }
    constexpr cVector3 operator+(const cVector3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr cVector3 operator-(const cVector3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr cVector3 operator*(float k) const { return {x * k, y * k, z * k}; }
    // Divides by k as given, without a check, so k must not be zero.
    constexpr cVector3 operator/(float k) const { return {x / k, y / k, z / k}; }
    constexpr cVector3& operator+=(const cVector3& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    constexpr cVector3& operator-=(const cVector3& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    constexpr cVector3& operator*=(float k) {
        x *= k;
        y *= k;
        z *= k;
        return *this;
    }
    constexpr cVector3& operator/=(float k) {
        x /= k;
        y /= k;
        z /= k;
        return *this;
    }
    // Compares exactly, without a tolerance: results that differ by rounding are unequal, and a
    // vector holding a NaN is not equal even to itself.
    constexpr bool operator==(const cVector3& v) const { return x == v.x && y == v.y && z == v.z; }
    constexpr bool operator!=(const cVector3& v) const { return !(*this == v); }

    constexpr float Dot(const cVector3& v) const { return x * v.x + y * v.y + z * v.z; }
    // The order matters: X cross Y, (1,0,0) and (0,1,0), gives (0,0,1), and swapping the two flips
    // the sign. Parallel vectors give zero.
    constexpr cVector3 Cross(const cVector3& v) const {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    // Enough for comparing lengths without the cost of a square root, provided the other side is
    // squared too: (3,4,0) gives 25 for a length of 5.
    constexpr float LengthSq() const { return Dot(*this); }
    float Length() const { return std::sqrt(LengthSq()); }

    // Scales to length 1; a vector of length kMinNormalizeLength or less is
    // left unchanged.
    cVector3& Normalize() {
        float length = Length();
        if (length > kMinNormalizeLength) {
            // One division and three multiplications instead of three divisions: (3,0,4) has
            // length 5, so a factor of 0.2 gives about (0.6, 0, 0.8).
            float inverse = 1.0f / length;
            x *= inverse;
            y *= inverse;
            z *= inverse;
        }
        return *this;
    }
    // Works on a copy, so this vector keeps its value. The result is not always of length 1: a
    // zero vector comes back as zero.
    cVector3 Normalized() const { return cVector3(*this).Normalize(); }

    // Angle in radians between the two directions; 0 when either has no
    // length. Rounding can push the cosine just past +-1, where acos would
    // give NaN, so it is clamped.
    float AngleTo(const cVector3& v) const {
        float lengths = Length() * v.Length();
        // Guards the division below, which would otherwise be 0 / 0 for a zero vector.
        if (lengths == 0.0f)
            return 0.0f;
        float cosine = Dot(v) / lengths;
        // The result lies between 0 and pi and has no sign, so it does not tell which way to turn.
        // For (1,0,0) and (0,2,0) the cosine is 0 / 2 and the angle pi / 2.
        return std::acos(cosine < -1.0f ? -1.0f : cosine > 1.0f ? 1.0f : cosine);
    }
};

constexpr cVector3 operator*(float k, const cVector3& v) {
    return v * k;
}
constexpr float Dot(const cVector3& a, const cVector3& b) {
    return a.Dot(b);
}
constexpr cVector3 Cross(const cVector3& a, const cVector3& b) {
    return a.Cross(b);
}
inline float Length(const cVector3& v) {
    return v.Length();
}

struct sVector4 {
    float x, y, z, w;

    constexpr sVector4() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    constexpr sVector4(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
    constexpr sVector4(const cVector3& v, float aw) : x(v.x), y(v.y), z(v.z), w(aw) {}

    // Drops w without dividing by it: (2,4,6,2) gives (2,4,6), not (1,2,3).
    constexpr cVector3 XYZ() const { return {x, y, z}; }

    constexpr sVector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr sVector4 operator+(const sVector4& v) const { return {x + v.x, y + v.y, z + v.z, w + v.w}; }
    constexpr sVector4 operator-(const sVector4& v) const { return {x - v.x, y - v.y, z - v.z, w - v.w}; }
    constexpr sVector4 operator*(float k) const { return {x * k, y * k, z * k, w * k}; }
    constexpr sVector4 operator/(float k) const { return {x / k, y / k, z / k, w / k}; }
    constexpr sVector4& operator+=(const sVector4& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        w += v.w;
        return *this;
    }
    constexpr sVector4& operator-=(const sVector4& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        w -= v.w;
        return *this;
    }
    constexpr sVector4& operator*=(float k) {
        x *= k;
        y *= k;
        z *= k;
        w *= k;
        return *this;
    }
    constexpr bool operator==(const sVector4& v) const {
        return x == v.x && y == v.y && z == v.z && w == v.w;
    }
    constexpr bool operator!=(const sVector4& v) const { return !(*this == v); }

    // Here w counts like the other components, and so it also enters LengthSq, Length and
    // Normalize.
    constexpr float Dot(const sVector4& v) const { return x * v.x + y * v.y + z * v.z + w * v.w; }
    constexpr float LengthSq() const { return Dot(*this); }
    float Length() const { return std::sqrt(LengthSq()); }
    // Scales all four components by the four-component length, so the XYZ part alone need not end
    // up with length 1: (0,0,3,4) becomes about (0, 0, 0.6, 0.8).
    sVector4& Normalize() {
        float length = Length();
        if (length > kMinNormalizeLength)
            *this *= 1.0f / length;
        return *this;
    }
};

constexpr sVector4 operator*(float k, const sVector4& v) {
    return v * k;
}
constexpr float Dot(const sVector4& a, const sVector4& b) {
    return a.Dot(b);
}

// Per-component minimum: each component comes from b when a's is greater.
inline void Vec4Min(const sVector4& a, const sVector4& b, sVector4& out) {
    // Each component is read before it is written and not used again, so out may be the same
    // object as a or b. If either value is a NaN the comparison is false and a's value is taken.
    out.x = a.x > b.x ? b.x : a.x;
    out.y = a.y > b.y ? b.y : a.y;
    out.z = a.z > b.z ? b.z : a.z;
    out.w = a.w > b.w ? b.w : a.w;
}
