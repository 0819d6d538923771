// The trail curve: its pieces pass through their end points, its table
// measures arc length (equal to the chord on a straight line, longer on a
// bend, growing along the curve), positions are spread evenly by distance,
// and degenerate input (no length, no piece, absurd sizes) gives a safe answer.

#include "game/panel/TrailSpline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float kTolerance = 0.001f;

cTrailSpline BuildBezier(std::vector<sCurvePoint> points) {
    cTrailSpline spline(cTrailSpline::kBezierBasis, cTrailSpline::kBezierStride, std::move(points));
    spline.Build();
    return spline;
}

float Distance(const sCurvePoint& a, const sCurvePoint& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

TEST(TrailSplineTest, PiecesStartAndEndOnTheirOuterControlValues) {
    struct Case {
        float p0, p1, p2, p3;
    };
    const Case kCases[] = {{0.0f, 1.0f, 2.0f, 3.0f},
                           {-50.0f, 400.0f, -400.0f, 75.0f},
                           {7.0f, 7.0f, 7.0f, 7.0f},
                           {10.0f, 0.0f, 0.0f, -10.0f}};
    const cTrailSpline spline;
    for (const auto& c : kCases) {
        EXPECT_NEAR(spline.EvalSegment(c.p0, c.p1, c.p2, c.p3, 0.0f), c.p0, kTolerance) << c.p0;
        EXPECT_NEAR(spline.EvalSegment(c.p0, c.p1, c.p2, c.p3, 1.0f), c.p3, kTolerance) << c.p3;
    }
}

TEST(TrailSplineTest, DistanceZeroAndFullLengthGiveFirstAndLastPoint) {
    struct Case {
        const char* name;
        std::vector<sCurvePoint> points;
    };
    const Case kCases[] = {
        {"bend", {{0, 0}, {0, 55}, {45, 100}, {100, 100}}},
        {"straight", {{-30, 20}, {0, 40}, {30, 60}, {60, 80}}},
        {"two pieces", {{0, 0}, {100, 0}, {100, 100}, {200, 100}, {300, 100}, {300, 0}, {400, -50}}},
        {"bunched at the start", {{0, 0}, {0, 0}, {0, 0}, {10, 10}}},
    };
    for (const auto& c : kCases) {
        const cTrailSpline spline = BuildBezier(c.points);
        const sCurvePoint& first = c.points.front();
        const sCurvePoint& last = c.points.back();
        const struct {
            float fraction;
            sCurvePoint expected;
        } kEnds[] = {{0.0f, first}, {-0.5f, first}, {1.0f, last}, {1.5f, last}};
        for (const auto& end : kEnds) {
            const sCurvePoint point = spline.Evaluate(end.fraction);
            EXPECT_NEAR(point.x, end.expected.x, kTolerance) << c.name << " at " << end.fraction;
            EXPECT_NEAR(point.y, end.expected.y, kTolerance) << c.name << " at " << end.fraction;
        }
        ASSERT_GE(spline.GetTable().size(), 2u) << c.name;
        EXPECT_EQ(spline.GetTable().front().length, 0.0f) << c.name;
        EXPECT_FLOAT_EQ(spline.GetTable().back().length, 1.0f) << c.name;
        // Each Bezier piece covers one unit of the global parameter.
        EXPECT_FLOAT_EQ(spline.GetTable().back().parameter, static_cast<float>((c.points.size() - 1) / 3))
            << c.name;
    }
}

TEST(TrailSplineTest, StraightCurveMeasuresItsChordAndMovesLinearly) {
    struct Case {
        const char* name;
        std::vector<sCurvePoint> points;
    };
    // Control points unevenly spaced along the line make the parameter run
    // at uneven speed; distance must not.
    const Case kCases[] = {
        {"even, level", {{0, 0}, {100, 0}, {200, 0}, {300, 0}}},
        {"even, slanted", {{10, -10}, {40, 30}, {70, 70}, {100, 110}}},
        {"bunched at the start", {{0, 0}, {1, 1}, {2, 2}, {200, 200}}},
        {"bunched at the end", {{-500, 0}, {-10, 0}, {-5, 0}, {0, 0}}},
    };
    for (const auto& c : kCases) {
        const cTrailSpline spline = BuildBezier(c.points);
        const sCurvePoint& start = c.points.front();
        const sCurvePoint& end = c.points.back();
        EXPECT_NEAR(spline.GetLength(), Distance(start, end), kTolerance * Distance(start, end)) << c.name;
        EXPECT_EQ(spline.GetTable().size(), 2u) << c.name;
        for (float fraction : {0.1f, 0.25f, 0.5f, 0.8f, 0.99f}) {
            const sCurvePoint point = spline.Evaluate(fraction);
            EXPECT_NEAR(point.x, start.x + (end.x - start.x) * fraction, 0.01f)
                << c.name << " at " << fraction;
            EXPECT_NEAR(point.y, start.y + (end.y - start.y) * fraction, 0.01f)
                << c.name << " at " << fraction;
        }
    }
}

TEST(TrailSplineTest, CurveWithoutLengthAnswersItsStartEverywhere) {
    struct Case {
        const char* name;
        std::vector<sCurvePoint> points;
    };
    const Case kCases[] = {
        {"one spot", {{12, -7}, {12, -7}, {12, -7}, {12, -7}}},
        {"two pieces on one spot", {{3, 4}, {3, 4}, {3, 4}, {3, 4}, {3, 4}, {3, 4}, {3, 4}}},
        {"too few points for a piece", {{5, 6}, {50, 60}}},
    };
    for (const auto& c : kCases) {
        const cTrailSpline spline = BuildBezier(c.points);
        EXPECT_EQ(spline.GetLength(), 0.0f) << c.name;
        for (float fraction : {0.0f, 0.3f, 1.0f, 2.0f, NAN}) {
            const sCurvePoint point = spline.Evaluate(fraction);
            EXPECT_EQ(point.x, c.points.front().x) << c.name << " at " << fraction;
            EXPECT_EQ(point.y, c.points.front().y) << c.name << " at " << fraction;
        }
    }
}

TEST(TrailSplineTest, BendIsLongerThanItsChordAndWalkedAtEvenSpeed) {
    struct Case {
        const char* name;
        std::vector<sCurvePoint> points;
        float expectedLength;  // 0 where no closed form is known
    };
    const Case kCases[] = {
        // The usual Bezier stand-in for a quarter circle of radius 100. The
        // table's polyline cuts corners by up to the split threshold, so its
        // length falls a little short of the true arc.
        {"quarter circle", {{100, 0}, {100, 55.2285f}, {55.2285f, 100}, {0, 100}}, 157.08f},
        {"loop back to the start", {{0, 0}, {300, 0}, {300, 300}, {0, 0}}, 0.0f},
        {"lopsided", {{0, 0}, {10, 0}, {20, 0}, {200, 300}}, 0.0f},
        {"s-bend over two pieces",
         {{0, 0}, {0, 100}, {100, 100}, {100, 0}, {100, -100}, {200, -100}, {200, 0}},
         0.0f},
    };
    for (const auto& c : kCases) {
        const cTrailSpline spline = BuildBezier(c.points);
        const float length = spline.GetLength();
        EXPECT_GT(length, Distance(c.points.front(), c.points.back()) + 1.0f) << c.name;
        if (c.expectedLength > 0.0f) {
            EXPECT_NEAR(length, c.expectedLength, 0.5f) << c.name;
        }

        const std::vector<sTrailNode>& table = spline.GetTable();
        EXPECT_GT(table.size(), 2u) << c.name;
        for (size_t i = 1; i < table.size(); ++i) {
            EXPECT_GT(table[i].parameter, table[i - 1].parameter) << c.name << " node " << i;
            EXPECT_GT(table[i].length, table[i - 1].length) << c.name << " node " << i;
        }

        // Equal fractions of the length are equal steps along the curve,
        // however unevenly the parameter runs (a step's chord is a little
        // shorter than its arc where the curve bends sharply).
        constexpr int kSteps = 50;
        sCurvePoint previous = spline.Evaluate(0.0f);
        for (int i = 1; i <= kSteps; ++i) {
            const sCurvePoint point = spline.Evaluate(static_cast<float>(i) / kSteps);
            EXPECT_NEAR(Distance(previous, point), length / kSteps, 0.05f * length / kSteps)
                << c.name << " step " << i;
            previous = point;
        }
    }
}

TEST(TrailSplineTest, BadInputGivesABoundedTableAndNoCrash) {
    struct Case {
        const char* name;
        int32_t stride;
        std::vector<sCurvePoint> points;
        size_t maxNodes;
    };
    // Points this large leave rounding noise far above the split threshold,
    // so only the depth cap ends the split: one piece, 2^16 - 1 inner nodes.
    const float huge = 1e30f;
    const Case kCases[] = {
        {"no points", 3, {}, 0},
        {"stride zero", 0, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 0},
        {"negative stride", -3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 0},
        {"huge", 3, {{-huge, 0}, {0, huge}, {huge, -huge}, {huge, huge}}, (1u << 16) + 1},
        {"not a number", 3, {{0, 0}, {NAN, 1}, {2, 2}, {3, 3}}, 2},
    };
    for (const auto& c : kCases) {
        cTrailSpline spline(cTrailSpline::kBezierBasis, c.stride, c.points);
        spline.Build();
        EXPECT_LE(spline.GetTable().size(), c.maxNodes) << c.name;
        if (c.maxNodes == 0) {
            const sCurvePoint point = spline.Evaluate(0.5f);
            EXPECT_EQ(point.x, 0.0f) << c.name;
            EXPECT_EQ(point.y, 0.0f) << c.name;
        } else {
            spline.Evaluate(0.5f);
        }
    }
}

}  // namespace
