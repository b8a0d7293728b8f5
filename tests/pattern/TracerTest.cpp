// Tracing a pattern: its steps, its points against the curve's formulas, and what draws nothing.
#include "pattern/Tracer.h"

#include "support/RecordingSurface.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gyrelle {
namespace {

using testing::RecordingSurface;
using Op = RecordingSurface::Op;

// Counts the points handed over without keeping them.
class CountingSurface : public DrawingSurface {
public:
    void setScale(double, double, double, double) override {}
    void clear() override {}
    void plotPoint(float, float, Color) override { ++points; }
    void lineTo(float, float, Color) override { ++segments; }
    void setDrawWidth(int) override {}
    // A curve is one plotted point and then segments, so the two counts add up to the steps taken.
    long points = 0;
    long segments = 0;
};

PatternParams pattern(PatternKind kind, int ring, int wheel, double pen = 1.0, double cx = 0,
                      double cy = 0) {
    PatternParams p;
    // Three different values, so that a swapped or lost colour channel shows in the recorded
    // calls.
    p.red = 10;
    p.green = 20;
    p.blue = 30;
    p.kind = kind;
    p.ringTeeth = ring;
    p.wheelTeeth = wheel;
    p.penRatio = pen;
    p.centerX = cx;
    p.centerY = cy;
    return p;
}

// Where the accumulated t lands on (n + 1) × 6.3 decides whether a last step is taken.
long expectedSteps(int turns) {
    // Without rounding there are 6.3 / 0.05 = 126 steps for each turn and for one turn more. Where
    // the sum of rounded steps falls just short of the limit, one further step fits: 4 turns take
    // 126 × 5 = 630 steps, but 5 turns take 126 × 6 + 1 = 757.
    const bool extraStep = (turns >= 5 && turns <= 22) || turns >= 95;
    return 126L * (turns + 1) + (extraStep ? 1 : 0);
}

TEST(Tracer, StepCountFollowsTheAccumulatedAngle) {
    // 140 is the most turns that adjusted teeth can need, so the sweep covers each possible
    // length.
    for (int turns = 1; turns <= 140; ++turns) {
        // ring 1 and wheel n close after n turns; equal counts close after one.
        const PatternParams p = turns == 1 ? pattern(PatternKind::Outside, 12, 12)
                                           : pattern(PatternKind::Outside, 1, turns);
        CountingSurface surface;
        tracePattern(surface, p);
        EXPECT_EQ(surface.points, 1) << turns << " turns";
        EXPECT_EQ(surface.points + surface.segments, expectedSteps(turns)) << turns << " turns";
    }
}

TEST(Tracer, LargestPatternHas17766Segments) {
    CountingSurface surface;
    tracePattern(surface, pattern(PatternKind::Outside, 306, 280, 3.2));
    // 306 and 280 share the divisor 2 and close after 140 turns: 126 × 141 + 1 = 17767 steps, the
    // first of them the plotted point.
    EXPECT_EQ(surface.segments, 17766);
}

TEST(Tracer, KnownPatternsStartWhereTheFormulasPutTZero) {
    // At t = 0 the cosines are 1 and the sines 0, so the curve starts at the centre's height, to
    // its right by the arm plus the pen's distance. A tooth adds 0.0125 to a radius: 60 and 24
    // teeth give 0.75 and 0.3, hence an inside arm of 0.45 and, at ratio 2, a pen distance of 0.6.
    const struct {
        PatternParams params;
        float firstX, firstY;
        long steps;
    } cases[] = {
        {pattern(PatternKind::Outside, 12, 12, 1.0), 0.45f, 0.0f, 252},
        {pattern(PatternKind::Outside, 45, 12, 1.0), 0.5625f + 0.15f + 0.15f, 0.0f, 630},
        {pattern(PatternKind::Inside, 60, 24, 2.0, 1.0, -2.0), float(1.0 + 0.45 + 0.6), -2.0f, 378},
    };
    for (const auto& c : cases) {
        RecordingSurface surface;
        tracePattern(surface, c.params);
        ASSERT_FALSE(surface.calls.empty());
        const auto& first = surface.calls.front();
        EXPECT_EQ(first.op, Op::PlotPoint);
        EXPECT_FLOAT_EQ(float(first.a), c.firstX);
        EXPECT_FLOAT_EQ(float(first.b), c.firstY);
        EXPECT_EQ(long(surface.calls.size()), c.steps);
        EXPECT_EQ(surface.count(Op::LineTo), c.steps - 1);
        for (const auto& call : surface.calls) {
            ASSERT_EQ(call.color, (Color{10, 20, 30}));
        }
    }
}

// The second point, at t = 0.05, tells the direction each kind's pen turns.
TEST(Tracer, PenTurnsWithTheWheelForEachKind) {
    const double t = 0.05;
    // Here q is 2.5, so the outside pen has turned by 3.5 × 0.05 = 0.175 and the inside pen by
    // -0.075, against its arm. A wrong sign would change y while the first point stayed right.
    const double R = 60 * 0.0125, r = 24 * 0.0125, d = 1.5 * r, q = 60.0 / 24;
    const struct {
        PatternKind kind;
        double x, y;
    } cases[] = {
        {PatternKind::Outside, 0.5 + (R + r) * std::cos(t) + d * std::cos((q + 1) * t),
         -0.5 + (R + r) * std::sin(t) + d * std::sin((q + 1) * t)},
        {PatternKind::Inside, 0.5 + (R - r) * std::cos(t) + d * std::cos((q - 1) * -t),
         -0.5 + (R - r) * std::sin(t) + d * std::sin((q - 1) * -t)},
    };
    for (const auto& c : cases) {
        RecordingSurface surface;
        tracePattern(surface, pattern(c.kind, 60, 24, 1.5, 0.5, -0.5));
        ASSERT_GE(surface.calls.size(), 2u);
        // The surface is handed floats, so the expected value is rounded to float before the exact
        // comparison. One step from zero carries no summing error yet.
        EXPECT_EQ(surface.calls[1].a, double(float(c.x)));
        EXPECT_EQ(surface.calls[1].b, double(float(c.y)));
    }
}

// Every point against the curve's formulas evaluated outright at each accumulated t.
TEST(Tracer, PointsMatchTheFormulasInSinglePrecision) {
    // The longest curve, a short one of a single turn with a far-off centre, and one whose radii
    // differ by just 4 × 0.0125 = 0.05. The pen ratios are the two ends of the drawn range.
    const PatternParams patterns[] = {pattern(PatternKind::Outside, 306, 280, 3.2),
                                      pattern(PatternKind::Inside, 312, 12, 3.2, -4.5, 4.4),
                                      pattern(PatternKind::Inside, 300, 296, 0.3, 1.2, -0.7)};
    for (const PatternParams& p : patterns) {
        RecordingSurface surface;
        tracePattern(surface, p);
        const double R = p.ringTeeth * 0.025 / 2, r = p.wheelTeeth * 0.025 / 2;
        const double d = p.penRatio * r, q = double(p.ringTeeth) / p.wheelTeeth;
        const bool outside = p.kind == PatternKind::Outside;
        double t = 0;
        long same = 0;
        for (const auto& call : surface.calls) {
            const double a = outside ? R + r : R - r;
            const double f = outside ? (q + 1) * t : (q - 1) * -t;
            const float x = float(p.centerX + a * std::cos(t) + d * std::cos(f));
            const float y = float(p.centerY + a * std::sin(t) + d * std::sin(f));
            ASSERT_NEAR(call.a, x, 1e-5) << "t " << t;
            ASSERT_NEAR(call.b, y, 1e-5) << "t " << t;
            same += call.a == x && call.b == y ? 1 : 0;
            // Added up just as the tracer does it; a product of index and 0.05 would round
            // differently and drift away over thousands of steps.
            t += 0.05;
        }
        // A last-place difference in single precision now and then, no more.
        EXPECT_GE(double(same), 0.999 * double(surface.calls.size()));
    }
}

TEST(Tracer, InsideWheelNotSmallerThanItsRingDrawsNothing) {
    // An equal wheel leaves no arm and a larger one a negative arm. Both are refused before the
    // first point, so a tick may leave the screen without a new curve.
    for (int wheel : {24, 25, 300}) {
        RecordingSurface surface;
        tracePattern(surface, pattern(PatternKind::Inside, 24, wheel));
        EXPECT_TRUE(surface.calls.empty()) << "wheel " << wheel;
    }
}

} // namespace
} // namespace gyrelle
