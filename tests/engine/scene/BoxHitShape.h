#pragma once
// A collision model for scene tests: a fixed box that claims every ray the
// model reference hands it, with the ray's origin as the hit point. The
// model reference tests the ray against the box itself, so the box alone
// decides what is under the mouse. The test owns the shape and keeps it
// alive while an object refers to it.

#include "core/Box.h"
#include "core/Ray.h"
#include "core/Vector.h"
#include "engine/model/ModelRef.h"

class cBoxShape : public cCustomHitShape {
public:
    explicit cBoxShape(const cBox& box) : m_box(box) {}
    cBox GetBoundingBox() override { return m_box; }
    bool HitTest(const sRay&) override { return true; }
    bool RayTest(const sRay& ray, cVector3& hit) override {
        hit = ray.origin;
        return true;
    }

private:
    cBox m_box;
};
