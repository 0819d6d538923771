#pragma once
// The rows of an affine matrix (last column 0, 0, 0, 1) held as four-float
// registers, for moving many points by one matrix: p x m is then
// p.x * row0 + p.y * row1 + p.z * row2 + row3, with no divide by w. Each
// lane adds in the order Vec3Transform does, so the results are the same to
// the bit. The fourth lane is left over and never stored.

#include "core/Matrix.h"

#include <cstring>

// Four floats in one register, with element-wise arithmetic.
using tFloat4 = float __attribute__((vector_size(16)));

inline tFloat4 LoadFloat4(const float* at) {
    tFloat4 value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

struct sAffineRows {
    tFloat4 row0, row1, row2, row3;

    explicit sAffineRows(const cMatrix& m)
        : row0(LoadFloat4(m.m)),
          row1(LoadFloat4(m.m + 4)),
          row2(LoadFloat4(m.m + 8)),
          row3(LoadFloat4(m.m + 12)) {}

    // The point p (three floats) moved by the matrix; x, y, z in lanes 0-2.
    tFloat4 Transform(const float* p) const { return p[0] * row0 + p[1] * row1 + p[2] * row2 + row3; }
};

// The first three lanes of v written to at.
inline void StoreFloat3(void* at, const tFloat4& v) {
    std::memcpy(at, &v, 3 * sizeof(float));
}
