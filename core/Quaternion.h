#pragma once
// Rotation quaternions (x, y, z, w), w the scalar part, matching the rotation
// matrices of Matrix.h (row vectors, left-handed).

#include "core/Matrix.h"
#include "core/Vector.h"

struct cQuaternion {
    float x, y, z, w;

    // The identity rotation.
    constexpr cQuaternion() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    constexpr cQuaternion(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}

    constexpr cQuaternion operator-() const { return {-x, -y, -z, -w}; }
    constexpr bool operator==(const cQuaternion& q) const {
        return x == q.x && y == q.y && z == q.z && w == q.w;
    }
    constexpr bool operator!=(const cQuaternion& q) const { return !(*this == q); }
    constexpr float Dot(const cQuaternion& q) const { return x * q.x + y * q.y + z * q.z + w * q.w; }
    float Length() const;
    cQuaternion& Normalize();

    // The rotation by angle about the axis (normalised here).
    void SetRotationAxis(const cVector3& axis, float angle);

    // Spherical interpolation from this (t = 0) to q (t = 1) along the
    // shorter arc. out may be this or q.
    void Slerp(cQuaternion& out, const cQuaternion& q, float t) const;
    // This becomes the rotation of the upper 3 x 3 part of m, which must be
    // a pure rotation.
    void FromMatrix(const cMatrix& m);
    // out becomes the rotation matrix (no translation) of this unit
    // quaternion.
    void ToMatrix(cMatrix& out) const;
};
