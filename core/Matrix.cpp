/*
 * Builds, combines, inverts and applies matrices for row vectors. The Set methods and RotationAxis
 * overwrite the whole matrix, translation included, while the Rotate methods build a separate
 * rotation and multiply it on the right, so it acts after what the matrix already does.
 * Determinant and Inverse both start from the minors held in sMinors. FaceTowards combines these
 * pieces and depends on their order, because RotationAxis wipes the translation it has to keep.
 */
#include "core/Matrix.h"

#include <cmath>

const cMatrix& cMatrix::Identity() {
    static const cMatrix identity;
    return identity;
}

bool cMatrix::operator==(const cMatrix& other) const {
    // Exact comparison without tolerance: 0 equals -0, and a matrix holding a NaN is unequal even
    // to itself.
    for (int i = 0; i < 16; ++i)
        if (m[i] != other.m[i])
            return false;
    return true;
}

void cMatrix::SetScaleTranslation(const cVector3& translation, const cVector3& scale) {
    *this = cMatrix();
    m[0] = scale.x;
    m[5] = scale.y;
    m[10] = scale.z;
    PutTranslation(translation);
}

void cMatrix::SetTranslation(const cVector3& t) {
    *this = cMatrix();
    PutTranslation(t);
}

cMatrix& cMatrix::Multiply(cMatrix& out, const cMatrix& a, const cMatrix& b) {
    // Computed into a temporary so that out may alias either operand.
    float r[16];
    for (int row = 0; row < 4; ++row) {
        // Each row of the result is the sum of b's rows weighted by one row of a. For affine
        // matrices, row 3 is therefore a's translation carried through b, plus b's own
        // translation.
        const float* ar = a.m + 4 * row;
        for (int column = 0; column < 4; ++column)
            r[4 * row + column] = ar[0] * b.m[column] + ar[1] * b.m[4 + column] + ar[2] * b.m[8 + column] +
                                  ar[3] * b.m[12 + column];
    }
    for (int i = 0; i < 16; ++i)
        out.m[i] = r[i];
    return out;
}

// Scales w along with x, y and z, so for a non-zero k the division in Vec3Transform cancels it. To
// resize geometry, scale the upper rows instead.
cMatrix& cMatrix::Scale(float k) {
    for (float& e : m)
        e *= k;
    return *this;
}

cMatrix& cMatrix::Scaled(cMatrix& out, float k) const {
    for (int i = 0; i < 16; ++i)
        out.m[i] = m[i] * k;
    return out;
}

cMatrix& cMatrix::Add(cMatrix& out, const cMatrix& other) const {
    for (int i = 0; i < 16; ++i)
        out.m[i] = m[i] + other.m[i];
    return out;
}

cMatrix& cMatrix::Subtract(cMatrix& out, const cMatrix& other) const {
    for (int i = 0; i < 16; ++i)
        out.m[i] = m[i] - other.m[i];
    return out;
}

namespace {

// The 2 x 2 minors of the top two rows and of the bottom two rows: the
// Laplace expansion of a 4 x 4 determinant and of its adjugate needs only
// these twelve products. Doubles keep the inverse of ill-conditioned
// matrices (near-singular camera transforms) from losing all precision.
struct sMinors {
    double s[6];  // rows 0 and 1
    double c[6];  // rows 2 and 3

    // Both arrays list the column pairs in the order 01, 02, 03, 12, 13, 23. Entry i of one
    // therefore goes with entry 5 - i of the other, which covers the two remaining columns.
    explicit sMinors(const float* a) {
        s[0] = double(a[0]) * a[5] - double(a[4]) * a[1];
        s[1] = double(a[0]) * a[6] - double(a[4]) * a[2];
        s[2] = double(a[0]) * a[7] - double(a[4]) * a[3];
        s[3] = double(a[1]) * a[6] - double(a[5]) * a[2];
        s[4] = double(a[1]) * a[7] - double(a[5]) * a[3];
        s[5] = double(a[2]) * a[7] - double(a[6]) * a[3];
        c[5] = double(a[10]) * a[15] - double(a[14]) * a[11];
        c[4] = double(a[9]) * a[15] - double(a[13]) * a[11];
        c[3] = double(a[9]) * a[14] - double(a[13]) * a[10];
        c[2] = double(a[8]) * a[15] - double(a[12]) * a[11];
        c[1] = double(a[8]) * a[14] - double(a[12]) * a[10];
        c[0] = double(a[8]) * a[13] - double(a[12]) * a[9];
    }

    double Determinant() const {
        // The minus signs fall on column pairs 02 and 13, whose permutations are odd. For the
        // identity only s[0] * c[5] = 1 remains.
        return s[0] * c[5] - s[1] * c[4] + s[2] * c[3] + s[3] * c[2] - s[4] * c[1] + s[5] * c[0];
    }
};

}  // namespace

double cMatrix::Determinant() const {
    return sMinors(m).Determinant();
}

bool cMatrix::Inverse(cMatrix& out) const {
    const float* a = m;
    sMinors k(a);
    double det = k.Determinant();
    // Just an exact zero counts as singular, so a tiny determinant is still inverted. The finite
    // test catches NaN or infinite elements before out is touched.
    if (det == 0.0 || !std::isfinite(det))
        return false;
    double inv = 1.0 / det;
    const double* s = k.s;
    const double* c = k.c;
    // The results wait here because out may be this matrix, as in Invert, and a still points at
    // its elements.
    double r[16];
    // Adjugate over determinant: the first two columns use the minors of the lower rows, the last
    // two those of the upper rows. For diag(2, 1, 1, 1) the determinant is 2 and r[0] = 1 * 1 *
    // 0.5 = 0.5.
    r[0] = (a[5] * c[5] - a[6] * c[4] + a[7] * c[3]) * inv;
    r[1] = (-a[1] * c[5] + a[2] * c[4] - a[3] * c[3]) * inv;
    r[2] = (a[13] * s[5] - a[14] * s[4] + a[15] * s[3]) * inv;
    r[3] = (-a[9] * s[5] + a[10] * s[4] - a[11] * s[3]) * inv;
    r[4] = (-a[4] * c[5] + a[6] * c[2] - a[7] * c[1]) * inv;
    r[5] = (a[0] * c[5] - a[2] * c[2] + a[3] * c[1]) * inv;
    r[6] = (-a[12] * s[5] + a[14] * s[2] - a[15] * s[1]) * inv;
    r[7] = (a[8] * s[5] - a[10] * s[2] + a[11] * s[1]) * inv;
    r[8] = (a[4] * c[4] - a[5] * c[2] + a[7] * c[0]) * inv;
    r[9] = (-a[0] * c[4] + a[1] * c[2] - a[3] * c[0]) * inv;
    r[10] = (a[12] * s[4] - a[13] * s[2] + a[15] * s[0]) * inv;
    r[11] = (-a[8] * s[4] + a[9] * s[2] - a[11] * s[0]) * inv;
    r[12] = (-a[4] * c[3] + a[5] * c[1] - a[6] * c[0]) * inv;
    r[13] = (a[0] * c[3] - a[1] * c[1] + a[2] * c[0]) * inv;
    r[14] = (-a[12] * s[3] + a[13] * s[1] - a[14] * s[0]) * inv;
    r[15] = (a[8] * s[3] - a[9] * s[1] + a[10] * s[0]) * inv;
    for (int i = 0; i < 16; ++i)
        out.m[i] = float(r[i]);
    return true;
}

bool cMatrix::Invert() {
    return Inverse(*this);
}

void cMatrix::Transpose() {
    for (int row = 0; row < 4; ++row)
        for (int column = row + 1; column < 4; ++column) {
            // Starting at row + 1 visits each pair across the diagonal once; a full loop would
            // swap every pair back.
            float t = m[4 * row + column];
            m[4 * row + column] = m[4 * column + row];
            m[4 * column + row] = t;
        }
}

void cMatrix::RotationAxis(const cVector3& axis, float angle) {
    cVector3 n = axis.Normalized();
    // Rodrigues' formula laid out for row vectors, so a positive angle about +z turns +x towards
    // +y, in agreement with SetRotationZ.
    float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    *this = cMatrix(t * n.x * n.x + c, t * n.x * n.y + s * n.z, t * n.x * n.z - s * n.y, 0.0f,
                    t * n.x * n.y - s * n.z, t * n.y * n.y + c, t * n.y * n.z + s * n.x, 0.0f,
                    t * n.x * n.z + s * n.y, t * n.y * n.z - s * n.x, t * n.z * n.z + c, 0.0f, 0.0f, 0.0f,
                    0.0f, 1.0f);
}

void cMatrix::RotateAxis(const cVector3& axis, float angle) {
    cMatrix rotation;
    rotation.RotationAxis(axis, angle);
    Multiply(rotation);
}

// A positive quarter turn takes +y to +z.
void cMatrix::SetRotationX(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    *this = cMatrix(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
}

// A positive quarter turn takes +z to +x, which is why the minus sign sits in the first row here.
void cMatrix::SetRotationY(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    *this = cMatrix(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
}

void cMatrix::SetRotationZ(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    *this = cMatrix(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

void cMatrix::RotateY(float angle) {
    cMatrix rotation;
    rotation.SetRotationY(angle);
    Multiply(rotation);
}

// The rotation also swings the existing translation around the origin: a matrix placed at (1, 0,
// 0) ends up at (0, 1, 0) after a quarter turn.
void cMatrix::RotateZ(float angle) {
    cMatrix rotation;
    rotation.SetRotationZ(angle);
    Multiply(rotation);
}

void cMatrix::FaceTowards(const cVector3& target) {
    cVector3 translation = GetTranslation();
    // Resets the rotation before the distance test, so that the early return leaves an unrotated
    // matrix in the same place.
    SetTranslation(translation);
    cVector3 d = target - translation;
    if (d.Length() <= kMinNormalizeLength)
        return;  // no direction to face
    d.Normalize();
    const cVector3 forward(0.0f, 0.0f, 1.0f);
    // The rotation taking +z onto d turns about forward x d; the opposite
    // axis (d x forward) would turn +z onto (-d.x, -d.y, d.z) and face away
    // from any target off the z axis. When d is (anti)parallel to z that
    // axis vanishes and any axis across z serves.
    cVector3 axis = forward.Cross(d);
    // With a zero axis RotationAxis would leave cos(angle) alone on the diagonal, which for a
    // target straight behind is -1 and mirrors instead of turning. A half turn about y takes +z to
    // -z.
    if (axis.Length() == 0.0f)
        axis = cVector3(0.0f, 1.0f, 0.0f);
    // For d = (1, 0, 0) the axis is (0, 1, 0) and the angle a quarter turn, which makes the third
    // row (1, 0, 0), equal to d.
    RotationAxis(axis, forward.AngleTo(d));
    // RotationAxis has just replaced the fourth row with (0, 0, 0, 1).
    PutTranslation(translation);
}

void cMatrix::TransformVector(cVector3& out, const cVector3& v) const {
    Vec3Transform(out, v, *this);
}

void Vec3Transform(cVector3& out, const cVector3& v, const cMatrix& m) {
    const float* e = m.m;
    float x = v.x * e[0] + v.y * e[4] + v.z * e[8] + e[12];
    float y = v.x * e[1] + v.y * e[5] + v.z * e[9] + e[13];
    float z = v.x * e[2] + v.y * e[6] + v.z * e[10] + e[14];
    // Affine matrices give w = 1 and the division changes nothing; after PerspectiveFov w is the
    // view depth, and dividing by it produces the foreshortening.
    float w = v.x * e[3] + v.y * e[7] + v.z * e[11] + e[15];
    if (w != 0.0f) {
        float inverse = 1.0f / w;
        x *= inverse;
        y *= inverse;
        z *= inverse;
    }
    out = cVector3(x, y, z);
}

cVector3 Vec3Transform(const cVector3& v, const cMatrix& m) {
    cVector3 out;
    Vec3Transform(out, v, m);
    return out;
}

void Vec4Transform(sVector4& out, const sVector4& v, const cMatrix& m) {
    const float* e = m.m;
    // The temporary is complete before the assignment, so v may be the same object as out.
    out = sVector4(v.x * e[0] + v.y * e[4] + v.z * e[8] + v.w * e[12],
                   v.x * e[1] + v.y * e[5] + v.z * e[9] + v.w * e[13],
                   v.x * e[2] + v.y * e[6] + v.z * e[10] + v.w * e[14],
                   v.x * e[3] + v.y * e[7] + v.z * e[11] + v.w * e[15]);
}

// The result is not normalized: any scale in the matrix changes its length.
cVector3 Vec3TransformNormal(const cVector3& v, const cMatrix& m) {
    const float* e = m.m;
    return {v.x * e[0] + v.y * e[4] + v.z * e[8], v.x * e[1] + v.y * e[5] + v.z * e[9],
            v.x * e[2] + v.y * e[6] + v.z * e[10]};
}

void PerspectiveFov(cMatrix& out, float fov, float xFactor, float zNear, float zFar) {
    out = cMatrix();
    out.m[5] = 1.0f / std::tan(fov * 0.5f);
    out.m[0] = xFactor * out.m[5];
    // Maps zNear to 0 and zFar to 1 after the division by w, so the two must differ. With 1 and 3
    // this is 1.5 and m[14] is -1.5: z = 1 gives 0, z = 2 gives 1.5 / 2 = 0.75 and z = 3 gives 3 /
    // 3 = 1.
    out.m[10] = zFar / (zFar - zNear);
    // Copies the view z into w; clearing m[15] below removes the identity's 1, which would
    // otherwise be added to it.
    out.m[11] = 1.0f;
    out.m[14] = -zNear * zFar / (zFar - zNear);
    out.m[15] = 0.0f;
}

void OrthoOffCenter(cMatrix& out, float left, float right, float bottom, float top, float zNear, float zFar) {
    out = cMatrix();
    // Opposite bounds must differ, as each pair is a divisor. With left 0 and right 800 this is
    // 0.0025 and m[12] is -1, so x runs from -1 to 1. Passing bottom larger than top flips y.
    out.m[0] = 2.0f / (right - left);
    out.m[5] = 2.0f / (top - bottom);
    out.m[10] = 1.0f / (zFar - zNear);
    out.m[12] = (left + right) / (left - right);
    out.m[13] = (top + bottom) / (bottom - top);
    out.m[14] = zNear / (zNear - zFar);
}

cMatrix2D::cMatrix2D(const cMatrix& matrix)
    : m{matrix.m[0], matrix.m[1], 0.0f, matrix.m[4], matrix.m[5], 0.0f, matrix.m[12], matrix.m[13], 1.0f} {}

void cMatrix2D::TransformPoint(float& outX, float& outY, float x, float y) const {
    // The last column is fixed at (0, 0, 1), so no division by w is needed.
    float rx = x * m[0] + y * m[3] + m[6];
    float ry = x * m[1] + y * m[4] + m[7];
    outX = rx;
    outY = ry;
}
