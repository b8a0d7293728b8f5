// Tracing a pattern's curve: the pen's path in points and segments.
#include "pattern/Tracer.h"

#include "pattern/Teeth.h"

#include <array>
#include <cmath>
#include <span>

namespace gyrelle {
namespace {

constexpr double radiusPerTooth = 0.025 / 2;
constexpr double turnAngle = 6.3; // the toy's turn, a little more than 2π
constexpr double step = 0.05;

// The pen's path: centre + orbit × (cos t, sin t) + pen × (cos ft, sin ft), for t from 0 to end.
struct Curve {
    double centerX;
    double centerY;
    double orbit;
    double pen;
    double frequency;
    double end;
};

bool drawsNothing(const PatternParams& p) {
    return p.kind == PatternKind::Inside && p.wheelTeeth - p.ringTeeth >= 0;
}

Curve curveOf(const PatternParams& p) {
    const double ringRadius = p.ringTeeth * radiusPerTooth;
    const double wheelRadius = p.wheelTeeth * radiusPerTooth;
    const double ratio = static_cast<double>(p.ringTeeth) / p.wheelTeeth;
    Curve c{p.centerX, p.centerY, 0, p.penRatio * wheelRadius, 0, 0};
    // The ring turns after which the curve closes; the sweep goes one turn further.
    int turns = 0;
    if (p.kind == PatternKind::Outside) {
        c.orbit = ringRadius + wheelRadius;
        c.frequency = ratio + 1;
        turns = p.wheelTeeth == p.ringTeeth ? 1 : closureTurns(p.ringTeeth, p.wheelTeeth);
    } else {
        // cos((q − 1)(−t)) and sin((q − 1)(−t)), with the sign folded into the frequency.
        c.orbit = ringRadius - wheelRadius;
        c.frequency = -(ratio - 1);
        turns = closureTurns(p.ringTeeth, p.wheelTeeth);
    }
    c.end = (turns + 1) * turnAngle;
    return c;
}

// (cos a, sin a) for an angle that grows by a fixed step: advanced by the step's rotation,
// and recomputed outright every few steps so the rounding of the steps never accumulates.
// The points agree with cos and sin evaluated at every step to within a few double
// rounding errors, far below what single precision can show, at a tenth of the cost.
class Rotation {
public:
    explicit Rotation(double angleStep)
        : stepCos_(std::cos(angleStep)), stepSin_(std::sin(angleStep)) {}

    void advance() {
        const double c = cos_ * stepCos_ - sin_ * stepSin_;
        sin_ = sin_ * stepCos_ + cos_ * stepSin_;
        cos_ = c;
    }
    void setAngle(double angle) {
        cos_ = std::cos(angle);
        sin_ = std::sin(angle);
    }
    double cos() const { return cos_; }
    double sin() const { return sin_; }

private:
    double stepCos_;
    double stepSin_;
    double cos_ = 1;
    double sin_ = 0;
};

constexpr int stepsBetweenExactAngles = 32;

// t advances by repeated addition, never recomputed from a count: where the sweep ends
// depends on the accumulated rounding, exactly as the toy's program drew it.
template <typename Visit> void sweep(const Curve& c, Visit&& visit) {
    visit(c.centerX + c.orbit + c.pen, c.centerY, true);
    Rotation orbit(step);
    Rotation pen(c.frequency * step);
    int stepsSinceExact = 0;
    for (double t = step; t <= c.end; t += step) {
        if (++stepsSinceExact == stepsBetweenExactAngles) {
            stepsSinceExact = 0;
            orbit.setAngle(t);
            pen.setAngle(c.frequency * t);
        } else {
            orbit.advance();
            pen.advance();
        }
        visit(c.centerX + c.orbit * orbit.cos() + c.pen * pen.cos(),
              c.centerY + c.orbit * orbit.sin() + c.pen * pen.sin(), false);
    }
}

} // namespace

void tracePattern(DrawingSurface& surface, const PatternParams& params) {
    if (drawsNothing(params)) {
        return;
    }
    const Color color = params.color();
    // The lines go to the surface a batch at a time: one call for many of them.
    std::array<LogicalPoint, 256> batch;
    std::size_t batched = 0;
    sweep(curveOf(params), [&](double x, double y, bool first) {
        const LogicalPoint point{static_cast<float>(x), static_cast<float>(y)};
        if (first) {
            surface.plotPoint(point.x, point.y, color);
            return;
        }
        batch[batched++] = point;
        if (batched == batch.size()) {
            surface.linesTo(batch, color);
            batched = 0;
        }
    });
    surface.linesTo(std::span(batch).first(batched), color);
}

} // namespace gyrelle
