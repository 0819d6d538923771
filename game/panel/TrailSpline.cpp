#include "game/panel/TrailSpline.h"

#include "core/Log.h"

#include <algorithm>
#include <cmath>

namespace {

float Distance(float ax, float ay, float bx, float by) {
    return std::hypot(bx - ax, by - ay);
}

}  // namespace

cTrailSpline::cTrailSpline(const tBasis& basis, int32_t stride, std::vector<sCurvePoint> points)
    : m_basis(basis), m_stride(stride), m_points(std::move(points)) {}

float cTrailSpline::EvalSegment(float p0, float p1, float p2, float p3, float t) const {
    const float powers[4] = {t * t * t, t * t, t, 1.0f};
    const float values[4] = {p0, p1, p2, p3};
    float sum = 0.0f;
    for (int k = 0; k < 4; ++k) {
        float weight = 0.0f;
        for (int i = 0; i < 4; ++i)
            weight += powers[i] * m_basis[i][k];
        sum += weight * values[k];
    }
    return sum;
}

sCurvePoint cTrailSpline::EvalPiece(int32_t piece, float t) const {
    // Indices wrap so that a closed curve can reuse its first points.
    const size_t count = m_points.size();
    const sCurvePoint& p0 = m_points[static_cast<size_t>(piece) % count];
    const sCurvePoint& p1 = m_points[static_cast<size_t>(piece + 1) % count];
    const sCurvePoint& p2 = m_points[static_cast<size_t>(piece + 2) % count];
    const sCurvePoint& p3 = m_points[static_cast<size_t>(piece + 3) % count];
    return {EvalSegment(p0.x, p1.x, p2.x, p3.x, t), EvalSegment(p0.y, p1.y, p2.y, p3.y, t)};
}

void cTrailSpline::Subdivide(const sTrailNode& a, const sTrailNode& b, int32_t piece, int depth,
                             std::vector<sTrailNode>& out) const {
    if (depth >= kMaxSubdivisionDepth)
        return;
    const float middle = (a.parameter + b.parameter) * 0.5f;
    const float pieceStart = static_cast<float>(piece) / static_cast<float>(m_stride);
    const sCurvePoint point = EvalPiece(piece, middle - pieceStart);
    const float toMiddle = Distance(a.x, a.y, point.x, point.y);
    const float fromMiddle = Distance(point.x, point.y, b.x, b.y);
    const float chord = Distance(a.x, a.y, b.x, b.y);
    // Written so that a NaN deviation stops the split as well.
    if (!(toMiddle + fromMiddle - chord > kMaxDeviation))
        return;
    const sTrailNode node{middle, 0.0f, point.x, point.y};
    Subdivide(a, node, piece, depth + 1, out);
    out.push_back(node);
    Subdivide(node, b, piece, depth + 1, out);
}

void cTrailSpline::Build() {
    m_table.clear();
    m_length = 0.0f;
    if (m_points.empty() || m_stride < 1) {
        LOG_ERROR("cTrailSpline: cannot build a curve of %zu points with stride %d", m_points.size(),
                  static_cast<int>(m_stride));
        return;
    }

    std::vector<sTrailNode> nodes;
    const sCurvePoint start = EvalPiece(0, 0.0f);
    nodes.push_back({0.0f, 0.0f, start.x, start.y});
    const int64_t count = static_cast<int64_t>(m_points.size());
    if (count < static_cast<int64_t>(m_stride) + 1)
        LOG_ERROR("cTrailSpline: %lld points make no piece of stride %d", static_cast<long long>(count),
                  static_cast<int>(m_stride));
    for (int64_t j = 0; j < count - m_stride + 1; j += m_stride) {
        const int32_t piece = static_cast<int32_t>(j);
        const sTrailNode previous = nodes.back();
        const sCurvePoint end = EvalPiece(piece, 1.0f);
        const sTrailNode node{static_cast<float>(j + m_stride) / static_cast<float>(m_stride), 0.0f, end.x,
                              end.y};
        Subdivide(previous, node, piece, 0, nodes);
        nodes.push_back(node);
    }

    // Each node's distance is the length of the polyline through the nodes
    // before it; the subdivision made that polyline follow the curve.
    for (size_t i = 1; i < nodes.size(); ++i)
        nodes[i].length =
            nodes[i - 1].length + Distance(nodes[i - 1].x, nodes[i - 1].y, nodes[i].x, nodes[i].y);
    m_length = nodes.back().length;
    // A curve of no length (all its points on one spot) keeps every node at
    // 0, where Evaluate answers the start point, instead of dividing by zero.
    if (m_length > 0.0f) {
        for (sTrailNode& node : nodes)
            node.length /= m_length;
    }
    m_table = std::move(nodes);
}

sCurvePoint cTrailSpline::Evaluate(float fraction) const {
    if (m_table.empty())
        return {};
    const sTrailNode& first = m_table.front();
    const sTrailNode& last = m_table.back();
    // The negated test also sends a NaN fraction, and every fraction on a
    // curve of no length, to the start.
    if (!(fraction > first.length) || !(last.length > first.length))
        return {first.x, first.y};
    if (fraction >= last.length)
        return {last.x, last.y};

    // The last node at or below the fraction; the checks above keep it
    // before the last node.
    auto above = std::upper_bound(m_table.begin(), m_table.end(), fraction,
                                  [](float value, const sTrailNode& node) { return value < node.length; });
    const sTrailNode& from = *(above - 1);
    const sTrailNode& to = *above;
    const float span = to.length - from.length;
    if (!(span > 0.0f))
        return {from.x, from.y};
    const float k = (fraction - from.length) / span;
    return {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k};
}
