#include "core/Quaternion.h"

#include <cmath>

namespace {
// Closer than this (1 - cosine of the half angle) sin(theta) nears zero and
// the spherical weights lose their precision; the arc is then so short that
// a straight line between the two is as good.
constexpr float kSlerpLinearThreshold = 0.0001f;
}  // namespace

float cQuaternion::Length() const {
    return std::sqrt(Dot(*this));
}

cQuaternion& cQuaternion::Normalize() {
    float length = Length();
    if (length > kMinNormalizeLength) {
        float inverse = 1.0f / length;
        x *= inverse;
        y *= inverse;
        z *= inverse;
        w *= inverse;
    }
    return *this;
}

void cQuaternion::SetRotationAxis(const cVector3& axis, float angle) {
    cVector3 n = axis.Normalized();
    float s = std::sin(angle * 0.5f);
    *this = cQuaternion(n.x * s, n.y * s, n.z * s, std::cos(angle * 0.5f));
}

void cQuaternion::Slerp(cQuaternion& out, const cQuaternion& q, float t) const {
    float cosine = Dot(q);
    // q and -q are the same rotation; taking the one on this side of the
    // hypersphere makes the path the shorter of the two arcs.
    float sign = 1.0f;
    if (cosine < 0.0f) {
        cosine = -cosine;
        sign = -1.0f;
    }
    float from = 1.0f - t, to = t;
    if (1.0f - cosine > kSlerpLinearThreshold) {
        float theta = std::acos(cosine < 1.0f ? cosine : 1.0f);
        float inverseSine = 1.0f / std::sin(theta);
        from = std::sin((1.0f - t) * theta) * inverseSine;
        to = std::sin(t * theta) * inverseSine;
    }
    to *= sign;
    out = cQuaternion(from * x + to * q.x, from * y + to * q.y, from * z + to * q.z, from * w + to * q.w);
}

void cQuaternion::FromMatrix(const cMatrix& matrix) {
    const float* m = matrix.m;
    float trace = m[0] + m[5] + m[10];
    // Divide by the largest of the four components to stay accurate for
    // rotations near 180 degrees, where w (the trace) goes to zero.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;  // 4w
        *this = cQuaternion((m[6] - m[9]) / s, (m[8] - m[2]) / s, (m[1] - m[4]) / s, 0.25f * s);
    } else if (m[0] >= m[5] && m[0] >= m[10]) {
        float s = std::sqrt(1.0f + m[0] - m[5] - m[10]) * 2.0f;  // 4x
        *this = cQuaternion(0.25f * s, (m[1] + m[4]) / s, (m[2] + m[8]) / s, (m[6] - m[9]) / s);
    } else if (m[5] >= m[10]) {
        float s = std::sqrt(1.0f + m[5] - m[0] - m[10]) * 2.0f;  // 4y
        *this = cQuaternion((m[1] + m[4]) / s, 0.25f * s, (m[6] + m[9]) / s, (m[8] - m[2]) / s);
    } else {
        float s = std::sqrt(1.0f + m[10] - m[0] - m[5]) * 2.0f;  // 4z
        *this = cQuaternion((m[2] + m[8]) / s, (m[6] + m[9]) / s, 0.25f * s, (m[1] - m[4]) / s);
    }
}

void cQuaternion::ToMatrix(cMatrix& out) const {
    float xx = x * x, yy = y * y, zz = z * z;
    float xy = x * y, xz = x * z, yz = y * z;
    float xw = x * w, yw = y * w, zw = z * w;
    out = cMatrix(1.0f - 2.0f * (yy + zz), 2.0f * (xy + zw), 2.0f * (xz - yw), 0.0f, 2.0f * (xy - zw),
                  1.0f - 2.0f * (xx + zz), 2.0f * (yz + xw), 0.0f, 2.0f * (xz + yw), 2.0f * (yz - xw),
                  1.0f - 2.0f * (xx + yy), 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
}
