// What the dialog's slider positions stand for, each in its own order of operations.
#include "dialog/SliderScale.h"

#include "settings/WholeNumber.h"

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

// The two orders agree mathematically but can differ in the last bits of the double, so the
// callers' flags are not interchangeable.
double scaled(const ScrollBar& bar, double factor, bool divideFirst) {
    const Span span = spanOf(bar);
    // An empty or reversed range would divide by zero or flip the sign; 0 leaves the caller its
    // low end, 10 or 1.
    if (span.range <= 0) {
        return 0;
    }
    return divideFirst ? span.offset / span.range * factor : span.offset * factor / span.range;
}

} // namespace

int startPosition(const ScrollBar& bar) {
    // A fifth of the width, without Min added: limits 1 and 200 give 39.8 before rounding.
    return roundHalfEven(1.0 / 5.0 * (double(bar.max()) - double(bar.min())), bar.min(), bar.max());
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
