// A one-pixel line walked pixel by pixel along its major axis.
#pragma once

#include "raster/Point.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>

namespace gyrelle {

// A one-pixel line along its major axis m (coordinates m, n in that order): for every pixel of
// that axis from the one holding `from` to the one holding `to`, both included, the pixel of the
// minor axis that holds the line at that pixel's centre, never beyond the ends' pixels. Calls
// plot(m, n) for the pixels within mSize x nSize. The ends' pixels differ along m.
template <typename Plot>
void walkMajorAxis(Point from, Point to, int mSize, int nSize, Plot&& plot) {
    const std::int64_t m0 = pixelOf(from.x), m1 = pixelOf(to.x);
    const std::int64_t n0 = pixelOf(from.y), n1 = pixelOf(to.y);
    const std::int64_t steps = std::abs(m1 - m0);
    const std::int64_t mStep = m1 < m0 ? -1 : 1;
    assert(steps > 0 && to.x != from.x);
    const double slope = (to.y - from.y) / (to.x - from.x);
    // The minor coordinate at the major pixel centre k steps from the start.
    const double atStart = from.y + (static_cast<double>(m0) + 0.5 - from.x) * slope;
    const double perStep = static_cast<double>(mStep) * slope;
    // Where a centre lies beyond an end, the line is extended but kept within the ends' pixels.
    const std::int64_t nLow = std::min(n0, n1), nHigh = std::max(n0, n1);
    // Bounded before the conversion: a line leaving the image almost along its minor axis (ends
    // a subnormal apart across a pixel boundary) has a slope far beyond 2^62. Bounding by whole
    // numbers first floors the same, and a value that is not a number takes the lower bound.
    const auto low = static_cast<double>(nLow), high = static_cast<double>(nHigh);
    const auto minorAt = [&](std::int64_t k) {
        return floorToInt(
            std::min(high, std::max(low, atStart + static_cast<double>(k) * perStep)));
    };
    const bool inside = std::min(m0, m1) >= 0 && std::max(m0, m1) < mSize &&
                        std::min(n0, n1) >= 0 && std::max(n0, n1) < nSize;
    if (inside) {
        for (std::int64_t k = 0; k <= steps; ++k) {
            plot(static_cast<int>(m0 + k * mStep), static_cast<int>(minorAt(k)));
        }
        return;
    }
    // The steps within the image along the major axis, and about those along the minor axis.
    std::int64_t first = std::max<std::int64_t>(0, mStep > 0 ? -m0 : m0 - (mSize - 1));
    std::int64_t last = std::min<std::int64_t>(steps, mStep > 0 ? mSize - 1 - m0 : m0);
    if (perStep != 0) {
        const double bound = static_cast<double>(steps) + 1;
        double a = (-1 - atStart) / perStep, b = (nSize + 1 - atStart) / perStep;
        if (a > b) {
            std::swap(a, b);
        }
        first = std::max(first, floorToInt(std::clamp(a, -1.0, bound)));
        last = std::min(last, ceilToInt(std::clamp(b, -1.0, bound)));
    }
    for (std::int64_t k = first; k <= last; ++k) {
        const std::int64_t n = minorAt(k);
        if (n >= 0 && n < nSize) {
            plot(static_cast<int>(m0 + k * mStep), static_cast<int>(n));
        }
    }
}

// A one-pixel line with exactly one pixel per step along its major axis (the axis on which the
// pixels holding the ends lie further apart), from the end's pixel to the end's pixel: at each
// pixel centre along that axis, the pixel holding the line. Calls plot(x, y) for the pixels
// within width x height.
template <typename Plot> void thinLine(Point from, Point to, int width, int height, Plot&& plot) {
    const std::int64_t dx = pixelOf(to.x) - pixelOf(from.x);
    const std::int64_t dy = pixelOf(to.y) - pixelOf(from.y);
    if (dx == 0 && dy == 0) {
        const std::int64_t x = pixelOf(from.x), y = pixelOf(from.y);
        if (x >= 0 && x < width && y >= 0 && y < height) {
            plot(static_cast<int>(x), static_cast<int>(y));
        }
    } else if (std::abs(dx) >= std::abs(dy)) {
        walkMajorAxis(from, to, width, height, plot);
    } else {
        walkMajorAxis({from.y, from.x}, {to.y, to.x}, height, width,
                      [&](int y, int x) { plot(x, y); });
    }
}

} // namespace gyrelle
