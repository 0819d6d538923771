#pragma once
// The curve a found or obtained item flies along to its place in the panel:
// cubic pieces given by control points and a basis matrix, with a table of
// arc length so that a flight moves at even speed whatever the spacing of the
// control points. The owner sets the basis, stride and points, calls Build
// once and then reads positions by distance. Main thread only.

#include "game/panel/Curve.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

// One entry of the arc-length table: where on the curve (global parameter),
// how far along it (0..1 of the total length once built) and the point there.
struct sTrailNode {
    float parameter = 0.0f;
    float length = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
};

class cTrailSpline : public cCurve {
public:
    // Row i holds the weights of t^(3-i).
    using tBasis = std::array<std::array<float, 4>, 4>;

    // The cubic Bezier pieces the text list control draws its paths with;
    // they pass through every third point (stride 3).
    static constexpr tBasis kBezierBasis = {{
        {{-1.0f, 3.0f, -3.0f, 1.0f}},
        {{3.0f, -6.0f, 3.0f, 0.0f}},
        {{-3.0f, 3.0f, 0.0f, 0.0f}},
        {{1.0f, 0.0f, 0.0f, 0.0f}},
    }};
    static constexpr int32_t kBezierStride = 3;

    // Halves of a piece are split only while the curve bends more than this
    // (in the units of the points) away from the straight line between them.
    static constexpr float kMaxDeviation = 0.1f;
    // Deepest split of one piece: 2^16 nodes per piece are far finer than a
    // pixel, and the cap keeps points of absurd size (or NaN) from recursing
    // without end.
    static constexpr int kMaxSubdivisionDepth = 16;

    cTrailSpline() = default;
    cTrailSpline(const tBasis& basis, int32_t stride, std::vector<sCurvePoint> points);

    void SetBasis(const tBasis& basis) { m_basis = basis; }
    void SetStride(int32_t stride) { m_stride = stride; }
    void SetPoints(std::vector<sCurvePoint> points) { m_points = std::move(points); }

    // Fills the arc-length table from the basis, stride and points. Without
    // a whole piece (fewer than stride + 1 points, or a stride below 1) the
    // error is logged and the table holds at most the start point.
    void Build() override;
    // The point at the fraction of the total length: the first point at or
    // below 0, the last at or above 1, in between interpolated in the table.
    // A curve of no length answers its start point for every fraction; an
    // unbuilt or empty one answers (0, 0).
    sCurvePoint Evaluate(float fraction) const override;

    // One coordinate of a piece at local parameter t (0..1) from the same
    // coordinate of its four control points.
    float EvalSegment(float p0, float p1, float p2, float p3, float t) const;

    const std::vector<sTrailNode>& GetTable() const { return m_table; }
    // Total arc length in the units of the points (the table holds fractions of it).
    float GetLength() const { return m_length; }

private:
    // Point of piece j (its first control point's index) at local parameter t.
    sCurvePoint EvalPiece(int32_t piece, float t) const;
    // Appends the nodes strictly between a and b, in order of parameter, where
    // the piece deviates from the chord a-b by more than kMaxDeviation.
    void Subdivide(const sTrailNode& a, const sTrailNode& b, int32_t piece, int depth,
                   std::vector<sTrailNode>& out) const;

    tBasis m_basis = kBezierBasis;
    int32_t m_stride = kBezierStride;
    std::vector<sCurvePoint> m_points;
    std::vector<sTrailNode> m_table;
    float m_length = 0.0f;
};
