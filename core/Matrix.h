#pragma once
// 4 x 4 float matrices in the layout the renderer and the stored scene models
// use: 16 elements row by row (row r, column c at index 4r + c), row vectors
// multiplied on the left (v' = v x M), so a product a x b applies a first and
// then b. The translation sits in elements 12, 13, 14. Coordinates are
// left-handed, angles in radians.

#include "core/Vector.h"

struct cMatrix {
    float m[16];

    // The identity.
    constexpr cMatrix() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
    constexpr cMatrix(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7,
                      float m8, float m9, float m10, float m11, float m12, float m13, float m14, float m15)
        : m{m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15} {}

    static const cMatrix& Identity();

    constexpr float operator[](int i) const { return m[i]; }
    constexpr float& operator[](int i) { return m[i]; }
    constexpr float operator()(int row, int column) const { return m[4 * row + column]; }
    constexpr float& operator()(int row, int column) { return m[4 * row + column]; }
    bool operator==(const cMatrix& other) const;
    bool operator!=(const cMatrix& other) const { return !(*this == other); }

    void SetIdentity() { *this = cMatrix(); }
    // Identity with the scale on the diagonal and the translation in the
    // fourth row.
    void SetScaleTranslation(const cVector3& translation, const cVector3& scale);
    // Identity with the translation in the fourth row.
    void SetTranslation(const cVector3& t);
    void SetTranslation(float x, float y, float z) { SetTranslation(cVector3(x, y, z)); }
    cVector3 GetTranslation() const { return {m[12], m[13], m[14]}; }
    // Writes the fourth row's x, y, z only, keeping everything else.
    void PutTranslation(const cVector3& t) {
        m[12] = t.x;
        m[13] = t.y;
        m[14] = t.z;
    }
    // The first three elements of a row (0 to 3): for a rigid transform rows
    // 0, 1, 2 are the local x, y, z axes in the parent's space.
    cVector3 GetRow(int row) const { return {m[4 * row], m[4 * row + 1], m[4 * row + 2]}; }

    void Assign(const cMatrix& other) { *this = other; }

    // out = a x b. out may be a or b.
    static cMatrix& Multiply(cMatrix& out, const cMatrix& a, const cMatrix& b);
    // out = this x other; returns out. out may be this or other.
    cMatrix& Multiply(cMatrix& out, const cMatrix& other) const { return Multiply(out, *this, other); }
    // this = this x other.
    cMatrix& Multiply(const cMatrix& other) { return Multiply(*this, *this, other); }
    cMatrix operator*(const cMatrix& other) const {
        cMatrix out;
        return Multiply(out, *this, other);
    }

    // Every element times k, in place or into out.
    cMatrix& Scale(float k);
    cMatrix& Scaled(cMatrix& out, float k) const;
    // Element by element: out = this + other, out = this - other.
    cMatrix& Add(cMatrix& out, const cMatrix& other) const;
    cMatrix& Subtract(cMatrix& out, const cMatrix& other) const;

    // Inverts in place. A singular matrix has no inverse: it is left
    // unchanged and the result is false.
    bool Invert();
    // The inverse of this into out (out unchanged and false when singular).
    bool Inverse(cMatrix& out) const;
    double Determinant() const;
    void Transpose();

    // This becomes the rotation by angle about the axis (which need not be of
    // unit length; one shorter than kMinNormalizeLength is used as it is).
    void RotationAxis(const cVector3& axis, float angle);
    // this = this x the rotation about the axis.
    void RotateAxis(const cVector3& axis, float angle);
    // This becomes a rotation about x or z.
    void SetRotationX(float angle);
    void SetRotationY(float angle);
    void SetRotationZ(float angle);
    // this = this x a rotation about y or z.
    void RotateY(float angle);
    void RotateZ(float angle);

    // Keeps the translation and turns the matrix so that its third row (the
    // local z axis, the way a camera looks) points from the translation
    // towards the target. A target at the translation leaves the rotation at
    // the identity.
    void FaceTowards(const cVector3& target);

    // Transforms the point v by this matrix with the division by w.
    void TransformVector(cVector3& out, const cVector3& v) const;
};

// out = v x m as a point (w = 1), divided by the resulting w; when that w is
// 0 the point is at infinity and the undivided coordinates are returned.
// out may be v.
void Vec3Transform(cVector3& out, const cVector3& v, const cMatrix& m);
cVector3 Vec3Transform(const cVector3& v, const cMatrix& m);
// out = v x m for a 4-vector. out may be v.
void Vec4Transform(sVector4& out, const sVector4& v, const cMatrix& m);
// v x m as a direction (w = 0): rotation and scale, no translation.
cVector3 Vec3TransformNormal(const cVector3& v, const cMatrix& m);

// Left-handed perspective projection onto depth 0..1: fov is the vertical
// field of view in radians, xFactor scales x against y (1 / aspect for the
// usual width / height aspect).
void PerspectiveFov(cMatrix& out, float fov, float xFactor, float zNear, float zFar);
// Left-handed orthographic projection of the given box onto depth 0..1.
void OrthoOffCenter(cMatrix& out, float left, float right, float bottom, float top, float zNear, float zFar);

// A 2D affine transform taken from a 4 x 4 matrix: the x-y part and the x-y
// translation, 3 x 3 row by row: (m0, m1, 0), (m4, m5, 0), (m12, m13, 1).
struct cMatrix2D {
    float m[9];

    constexpr cMatrix2D() : m{1, 0, 0, 0, 1, 0, 0, 0, 1} {}
    explicit cMatrix2D(const cMatrix& matrix);

    // The point (x, y) as a row vector (x, y, 1) times this.
    void TransformPoint(float& outX, float& outY, float x, float y) const;
};
