#include "dialog/SliderScale.h"

#include <climits>
#include <cmath>

namespace gyrelle {
namespace {

// (v - Min) and (Max - Min) as doubles, so extreme limits cannot overflow an int.
struct Span {
    double offset;
    double range;
};

Span spanOf(const ScrollBar& bar) {
    const double min = bar.min();
    return {double(bar.value()) - min, double(bar.max()) - min};
}

double scaled(const ScrollBar& bar, double factor, bool divideFirst) {
    const Span span = spanOf(bar);
    if (span.range <= 0) {
        return 0;
    }
    return divideFirst ? span.offset / span.range * factor : span.offset * factor / span.range;
}

} // namespace

int roundHalfEven(double x) {
    if (std::isnan(x)) {
        return 0;
    }
    double nearest = std::round(x); // halves away from zero
    if (std::fabs(x - std::trunc(x)) == 0.5) {
        nearest = 2.0 * std::round(x / 2.0);
    }
    if (nearest <= double(INT_MIN)) {
        return INT_MIN;
    }
    if (nearest >= double(INT_MAX)) {
        return INT_MAX;
    }
    return static_cast<int>(nearest);
}

int startPosition(const ScrollBar& bar) {
    return roundHalfEven(1.0 / 5.0 * (double(bar.max()) - double(bar.min())));
}

double delayAt(const ScrollBar& bar) {
    return scaled(bar, 2000, true) + 10;
}

double restoredDelayAt(const ScrollBar& bar) {
    return scaled(bar, 2000, false) + 10;
}

double patternsAt(const ScrollBar& bar) {
    return scaled(bar, 40, false) + 1;
}

double widthAt(const ScrollBar& bar) {
    return scaled(bar, 16, false) + 1;
}

} // namespace gyrelle
