#pragma once
// A planar curve walked by distance: the flights of found and obtained items
// follow one at even speed. A curve owns its control data and the table it
// builds from them; it is a value of the main thread and starts no service.

// A point of the plane, in the units of the scene the curve is drawn in.
struct sCurvePoint {
    float x = 0.0f;
    float y = 0.0f;
};

class cCurve {
public:
    virtual ~cCurve() = default;

    // Builds whatever the curve needs to answer Evaluate from its current
    // control data; call again after changing them.
    virtual void Build() = 0;
    // The point at the given fraction (0..1) of the curve's total length.
    virtual sCurvePoint Evaluate(float fraction) const = 0;
};
