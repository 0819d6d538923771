#pragma once
// A ray for picking: an origin and a direction. The direction need not be of
// unit length; distances along the ray are measured in multiples of it. The
// segment tests read the direction as the vector from start to end.

#include "core/Vector.h"

struct sRay {
    cVector3 origin;
    cVector3 direction;

    constexpr sRay() = default;
    constexpr sRay(const cVector3& o, const cVector3& d) : origin(o), direction(d) {}

    constexpr cVector3 PointAt(float t) const { return origin + direction * t; }
};
