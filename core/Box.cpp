#include "core/Box.h"

#include <algorithm>
#include <cmath>

bool cBox::IsEmpty() const {
    return m_min.x > m_max.x || m_min.y > m_max.y || m_min.z > m_max.z;
}

void cBox::SetFromPoints(const cVector3& a, const cVector3& b) {
    m_min = cVector3(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    m_max = cVector3(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}

void cBox::AddPoint(const cVector3& p) {
    m_min = cVector3(std::min(m_min.x, p.x), std::min(m_min.y, p.y), std::min(m_min.z, p.z));
    m_max = cVector3(std::max(m_max.x, p.x), std::max(m_max.y, p.y), std::max(m_max.z, p.z));
}

void cBox::AddBox(const cBox& b) {
    // An empty box has min above max, so it widens nothing.
    m_min =
        cVector3(std::min(m_min.x, b.m_min.x), std::min(m_min.y, b.m_min.y), std::min(m_min.z, b.m_min.z));
    m_max =
        cVector3(std::max(m_max.x, b.m_max.x), std::max(m_max.y, b.m_max.y), std::max(m_max.z, b.m_max.z));
}

bool cBox::Contains(const cVector3& p) const {
    return p.x >= m_min.x && p.x <= m_max.x && p.y >= m_min.y && p.y <= m_max.y && p.z >= m_min.z &&
           p.z <= m_max.z;
}

void cBox::GetCorner(cVector3& out, int index) const {
    // Per corner (see Box.h): whether x, y and z come from the maximum.
    static constexpr bool kFromMax[8][3] = {
        {false, false, false}, {false, false, true}, {true, false, false}, {false, true, false},
        {true, true, false},   {true, false, true},  {false, true, true},  {true, true, true},
    };
    const bool* fromMax = kFromMax[index >= 0 && index < 8 ? index : 7];
    out = cVector3(fromMax[0] ? m_max.x : m_min.x, fromMax[1] ? m_max.y : m_min.y,
                   fromMax[2] ? m_max.z : m_min.z);
}

void cBox::Transform(cBox& out, const cMatrix& m) const {
    // The corners of an empty box are at the float limits; transforming them
    // would make infinities and NaNs instead of an empty box.
    if (IsEmpty()) {
        out.SetEmpty();
        return;
    }
    cBox result;
    for (int i = 0; i < 8; ++i) {
        cVector3 corner;
        GetCorner(corner, i);
        Vec3Transform(corner, corner, m);
        result.AddPoint(corner);
    }
    out = result;
}

void cBox::Transform(const cMatrix& m) {
    Transform(*this, m);
}

bool cBox::Intersects(const sRay& segment) const {
    if (IsEmpty())
        return false;
    const cVector3& v = segment.direction;
    float length = v.Length();
    cVector3 n = v.Normalized();
    cVector3 c = GetCenter() - (segment.origin + v * 0.5f);
    cVector3 h = GetSize() * 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        if (std::fabs(c[axis]) > std::fabs(n[axis]) * length + h[axis])
            return false;
    if (std::fabs(c.y * n.z - c.z * n.y) > h.y * std::fabs(n.z) + h.z * std::fabs(n.y))
        return false;
    if (std::fabs(c.z * n.x - c.x * n.z) > h.x * std::fabs(n.z) + h.z * std::fabs(n.x))
        return false;
    if (std::fabs(c.x * n.y - c.y * n.x) > h.x * std::fabs(n.y) + h.y * std::fabs(n.x))
        return false;
    return true;
}

bool cBox::RayTest(const sRay& ray, float& distance) const {
    if (IsEmpty())
        return false;
    float entry = -INFINITY, exit = INFINITY;
    for (int axis = 0; axis < 3; ++axis) {
        float origin = ray.origin[axis], direction = ray.direction[axis];
        float low = m_min[axis], high = m_max[axis];
        if (direction == 0.0f) {
            // Parallel to this slab: either never inside it, or inside it
            // for the whole ray, which then leaves the interval as it is.
            if (origin < low || origin > high)
                return false;
            continue;
        }
        float enter = (low - origin) / direction, leave = (high - origin) / direction;
        if (direction < 0.0f)
            std::swap(enter, leave);
        entry = std::max(entry, enter);
        exit = std::min(exit, leave);
        if (exit < entry)
            return false;
    }
    // Leaving the box before t = 0 means the whole box lies behind the ray.
    if (exit < 0.0f)
        return false;
    // A ray without direction that starts inside is a hit where it stands.
    if (exit == INFINITY) {
        distance = 0.0f;
        return true;
    }
    distance = entry < 0.0f ? exit : entry;
    return true;
}
