#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace gyrelle::raster {

// A point in device pixels; pixel (i, j) covers [i, i + 1) x [j, j + 1).
struct Point {
    double x = 0;
    double y = 0;
};

// Where wide strokes sample a pixel: its centre nudged right and down by a hair, so that a
// centre lying exactly on a stroke's edge (an odd width on a whole coordinate) belongs to one
// side only and a width-5 line is 5 pixels thick, not 4 or 6.
constexpr double sampleOffset = 0.5 + 1.0 / 4096;

// floor and ceil of a value within +-2^62, without the library call they are on a plain
// x86-64 target (they run once or twice per segment and per row).
inline std::int64_t floorToInt(double v) {
    const auto t = static_cast<std::int64_t>(v);
    return t - (v < static_cast<double>(t) ? 1 : 0);
}
inline std::int64_t ceilToInt(double v) {
    const auto t = static_cast<std::int64_t>(v);
    return t + (v > static_cast<double>(t) ? 1 : 0);
}

// The pixel holding a coordinate, kept within +-2^40 so the integer arithmetic cannot overflow.
inline std::int64_t pixelOf(double v) {
    return floorToInt(std::clamp(v, -0x1p40, 0x1p40));
}

// One pixel per step along the major axis m from m0 to m0 + dm (dm != 0), the minor axis n
// going from n0 to n0 + dn, |dn| <= |dm|, rounded to the nearest pixel, ties away from the
// start. Calls plot(m, n) for the steps within mSize x nSize.
template <typename Plot>
void walkMajorAxis(std::int64_t m0, std::int64_t dm, int mSize, std::int64_t n0, std::int64_t dn,
                   int nSize, Plot&& plot) {
    const std::int64_t steps = std::abs(dm);
    const std::int64_t mStep = dm < 0 ? -1 : 1;
    const std::int64_t nStep = dn < 0 ? -1 : 1;
    const bool inside = m0 >= 0 && m0 < mSize && m0 + dm >= 0 && m0 + dm < mSize && n0 >= 0 &&
                        n0 < nSize && n0 + dn >= 0 && n0 + dn < nSize;
    std::int64_t first = 0, last = steps;
    if (!inside) {
        // The steps within the image along the major axis exactly, about those along the minor
        // axis; the loop checks each step.
        first = std::max<std::int64_t>(0, mStep > 0 ? -m0 : m0 - (mSize - 1));
        last = std::min<std::int64_t>(steps, mStep > 0 ? mSize - 1 - m0 : m0);
        if (dn == 0) {
            if (n0 < 0 || n0 >= nSize) {
                return;
            }
        } else {
            const double perStep = static_cast<double>(std::abs(dn)) / static_cast<double>(steps);
            const double lowest = static_cast<double>(nStep > 0 ? -n0 : n0 - (nSize - 1));
            const double highest = static_cast<double>(nStep > 0 ? nSize - 1 - n0 : n0);
            const double bound = static_cast<double>(steps) + 1;
            first = std::max(first, floorToInt(std::clamp((lowest - 1) / perStep, -1.0, bound)));
            last = std::min(last, ceilToInt(std::clamp((highest + 1) / perStep, -1.0, bound)));
        }
        if (first > last) {
            return;
        }
    }
    // The minor offset at step k is floor((k * rise + steps) / run): a sum and a carry per step.
    const std::int64_t rise = 2 * std::abs(dn), run = 2 * steps;
    const std::int64_t numerator = first * rise + steps;
    std::int64_t rest = first == 0 ? steps : numerator % run;
    std::int64_t m = m0 + first * mStep;
    std::int64_t n = n0 + (first == 0 ? 0 : numerator / run * nStep);
    const auto advance = [&] {
        m += mStep;
        rest += rise;
        const bool carry = rest >= run;
        rest -= carry ? run : 0;
        n += carry ? nStep : 0;
    };
    if (inside) {
        for (std::int64_t k = 0; k <= steps; ++k, advance()) {
            plot(static_cast<int>(m), static_cast<int>(n));
        }
        return;
    }
    for (std::int64_t k = first; k <= last; ++k, advance()) {
        if (n >= 0 && n < nSize) {
            plot(static_cast<int>(m), static_cast<int>(n));
        }
    }
}

// A one-pixel line from the pixel holding `from` to the pixel holding `to`, both included, with
// exactly one pixel per step along the major axis, the other axis rounded from the straight
// line between the two pixels' centres. Calls plot(x, y) for the pixels within width x height.
template <typename Plot> void thinLine(Point from, Point to, int width, int height, Plot&& plot) {
    const std::int64_t x0 = pixelOf(from.x), y0 = pixelOf(from.y);
    const std::int64_t dx = pixelOf(to.x) - x0, dy = pixelOf(to.y) - y0;
    if (dx == 0 && dy == 0) {
        if (x0 >= 0 && x0 < width && y0 >= 0 && y0 < height) {
            plot(static_cast<int>(x0), static_cast<int>(y0));
        }
    } else if (std::abs(dx) >= std::abs(dy)) {
        walkMajorAxis(x0, dx, width, y0, dy, height, plot);
    } else {
        walkMajorAxis(y0, dy, height, x0, dx, width, [&](int y, int x) { plot(x, y); });
    }
}

// Every pixel whose (nudged) centre lies within `radius` of the segment from `from` to `to`: a
// stroke with round ends. The shape is convex, so each row holds one span, the union of the
// spans of the two end discs and of the band between them. Calls span(row, first, last) for
// the rows and columns within width x height.
template <typename Span>
void capsule(Point from, Point to, double radius, int width, int height, Span&& span) {
    const double ax = from.x - sampleOffset, ay = from.y - sampleOffset;
    const double bx = to.x - sampleOffset, by = to.y - sampleOffset;
    if (std::max(ax, bx) + radius < 0 || std::min(ax, bx) - radius > width - 1 ||
        std::max(ay, by) + radius < 0 || std::min(ay, by) - radius > height - 1) {
        return;
    }
    const double ex = bx - ax, ey = by - ay;
    const double length2 = ex * ex + ey * ey;
    const double reach = radius * std::sqrt(length2); // |cross| limit of the band
    const double r2 = radius * radius;
    const bool isDot = length2 == 0;
    const auto firstRow =
        static_cast<int>(std::max<std::int64_t>(0, ceilToInt(std::min(ay, by) - radius)));
    const auto lastRow =
        static_cast<int>(std::min<std::int64_t>(height - 1, floorToInt(std::max(ay, by) + radius)));
    for (int row = firstRow; row <= lastRow; ++row) {
        double lo = INFINITY, hi = -INFINITY;
        const auto disc = [&](double cx, double dyToRow) {
            const double q = r2 - dyToRow * dyToRow;
            if (q >= 0) {
                const double half = std::sqrt(q);
                lo = std::min(lo, cx - half);
                hi = std::max(hi, cx + half);
            }
        };
        const double ty = row - ay;
        disc(ax, ty);
        disc(bx, row - by);
        if (!isDot) {
            // Within the band: |ex * ty - ey * tx| <= reach and 0 <= ex * tx + ey * ty <= length2,
            // tx = x - ax; each a range of x, or every x or none where its slope is 0.
            double bandLo = -INFINITY, bandHi = INFINITY;
            const auto slab = [&](double slope, double offset, double low, double high) {
                if (slope == 0) {
                    if (offset < low || offset > high) {
                        bandLo = INFINITY;
                    }
                    return;
                }
                double a = (low - offset) / slope, b = (high - offset) / slope;
                if (a > b) {
                    std::swap(a, b);
                }
                bandLo = std::max(bandLo, a);
                bandHi = std::min(bandHi, b);
            };
            slab(-ey, ex * ty, -reach, reach);
            slab(ex, ey * ty, 0, length2);
            if (bandLo <= bandHi) {
                lo = std::min(lo, ax + bandLo);
                hi = std::max(hi, ax + bandHi);
            }
        }
        if (!(lo <= hi)) {
            continue;
        }
        const std::int64_t first = std::max<std::int64_t>(0, ceilToInt(std::max(lo, -1.0)));
        const std::int64_t last =
            std::min<std::int64_t>(width - 1, floorToInt(std::min(hi, static_cast<double>(width))));
        if (first <= last) {
            span(row, static_cast<int>(first), static_cast<int>(last));
        }
    }
}

} // namespace gyrelle::raster
