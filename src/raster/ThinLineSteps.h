// A one-pixel line within the image as steps along its major axis.
#pragma once

#include "raster/Point.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdlib>

namespace gyrelle {

// A one-pixel line whose ends' pixels lie within the image, step by step along its major axis
// m (x when the ends' pixels lie at least as far apart in x as in y): step i, from 0 to steps,
// is the pixel at m0 + i * mStep on that axis and minorAt(i) on the other, as thinLine plots
// it. A line within one pixel has one step, that pixel.
struct ThinLineSteps {
    bool xMajor;
    int m0, mStep, steps;
    double atStart, perStep, nLow, nHigh;

    // The pixels holding a line's ends.
    struct Ends {
        int x0, y0, x1, y1;
        explicit Ends(Point from, Point to)
            : x0(static_cast<int>(from.x)), y0(static_cast<int>(from.y)),
              x1(static_cast<int>(to.x)), y1(static_cast<int>(to.y)) {}
        bool xMajor() const { return std::abs(x1 - x0) >= std::abs(y1 - y0); }
    };

    // A line whose setup was worked out elsewhere, as along() works it out.
    ThinLineSteps(bool alongX, int first, int step, int count, double start, double per, double low,
                  double high)
        : xMajor(alongX), m0(first), mStep(step), steps(count), atStart(start), perStep(per),
          nLow(low), nHigh(high) {}

    // The line along the axis given, x or y, known when compiling: its setup is then
    // straight-line code, with no choice of axis to make ("raster 1920x1080/1000 seeded ticks").
    template <bool XMajor> static ThinLineSteps along(Point from, Point to, const Ends& ends) {
        assert(from.x >= 0 && from.y >= 0 && to.x >= 0 && to.y >= 0);
        const auto major = [](Point p) { return XMajor ? p.x : p.y; };
        const auto minor = [](Point p) { return XMajor ? p.y : p.x; };
        const int n0 = XMajor ? ends.y0 : ends.x0, n1 = XMajor ? ends.y1 : ends.x1;
        ThinLineSteps line;
        line.xMajor = XMajor;
        line.m0 = XMajor ? ends.x0 : ends.y0;
        const int delta = (XMajor ? ends.x1 : ends.y1) - line.m0;
        line.steps = std::abs(delta);
        line.mStep = (delta >> 31) | 1; // the sign, with no branch
        // Within one pixel both coordinates' pixels agree: the clamp below gives that pixel.
        const double slope =
            line.steps == 0 ? 0 : (minor(to) - minor(from)) / (major(to) - major(from));
        line.atStart = minor(from) + (static_cast<double>(line.m0) + 0.5 - major(from)) * slope;
        line.perStep = static_cast<double>(line.mStep) * slope;
        line.nLow = lowerOf(n0, n1);
        line.nHigh = higherOf(n0, n1);
        return line;
    }

    // Clamping before truncating is clamping after flooring: both bounds are whole and >= 0.
    // The bounds come first so that the sum's register takes each result, with no copy. The
    // step count is converted afresh, not a double counted up: a chain of additions would hold
    // every step back by the addition's latency. ("raster 1920x1080/1000 seeded ticks" shows
    // both in the steps' writers.)
    std::ptrdiff_t minorAt(int i) const {
        const double k = i;
        return static_cast<std::ptrdiff_t>(std::min(nHigh, std::max(nLow, atStart + k * perStep)));
    }

private:
    ThinLineSteps() = default;

    // The lower and the higher of two whole numbers, with no branch: a line's ends are in either
    // order.
    static int lowerOf(int a, int b) { return a + ((b - a) & ((b - a) >> 31)); }
    static int higherOf(int a, int b) { return b - ((b - a) & ((b - a) >> 31)); }
};

} // namespace gyrelle
