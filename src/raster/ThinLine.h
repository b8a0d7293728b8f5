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

// A one-pixel line along its major axis m (coordinates m, n in that order): for every pixel of
// that axis from the one holding `from` to the one holding `to`, both included, the pixel of the
// minor axis that holds the line at that pixel's centre, never beyond the ends' pixels. Calls
// plot(m, n) for the pixels within mSize x nSize.
template <typename Plot>
void walkMajorAxis(Point from, Point to, int mSize, int nSize, Plot&& plot) {
    const std::int64_t m0 = pixelOf(from.x), m1 = pixelOf(to.x);
    const std::int64_t n0 = pixelOf(from.y), n1 = pixelOf(to.y);
    const std::int64_t steps = std::abs(m1 - m0);
    const std::int64_t mStep = m1 < m0 ? -1 : 1;
    const double slope = (to.y - from.y) / (to.x - from.x); // steps > 0: to.x != from.x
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

    ThinLineSteps(Point from, Point to) {
        const Ends ends(from, to);
        *this = ends.xMajor() ? along<true>(from, to, ends) : along<false>(from, to, ends);
    }

    // The line along the axis given, x or y, known when compiling: its setup is then
    // straight-line code, with no choice of axis to make.
    template <bool XMajor> static ThinLineSteps along(Point from, Point to, const Ends& ends) {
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
    // every step back by the addition's latency.
    std::ptrdiff_t minorAt(int i) const {
        const double k = i;
        return static_cast<std::ptrdiff_t>(std::min(nHigh, std::max(nLow, atStart + k * perStep)));
    }

    // Calls plot(x, y) for every step in order.
    template <typename Plot> void forEach(Plot&& plot) const {
        if (xMajor) {
            for (int i = 0, m = m0; i <= steps; ++i, m += mStep) {
                plot(m, static_cast<int>(minorAt(i)));
            }
        } else {
            for (int i = 0, m = m0; i <= steps; ++i, m += mStep) {
                plot(static_cast<int>(minorAt(i)), m);
            }
        }
    }

private:
    ThinLineSteps() = default;

    // The lower and the higher of two whole numbers, with no branch: a line's ends are in either
    // order.
    static int lowerOf(int a, int b) { return a + ((b - a) & ((b - a) >> 31)); }
    static int higherOf(int a, int b) { return b - ((b - a) & ((b - a) >> 31)); }
};

// thinLineInside's pixels for ends known to lie within the image.
template <typename Plot> void thinLineWithin(Point from, Point to, Plot&& plot) {
    ThinLineSteps(from, to).forEach(plot);
}

// thinLine's pixels, in its order, when the pixels holding both ends lie within width x height:
// the same arithmetic in one loop for every octant, with no clipping. Returns false, having
// plotted nothing, when an end lies elsewhere (or is not a number).
template <typename Plot>
bool thinLineInside(Point from, Point to, int width, int height, Plot&& plot) {
    if (!(from.x >= 0 && from.x < width && from.y >= 0 && from.y < height && to.x >= 0 &&
          to.x < width && to.y >= 0 && to.y < height)) {
        return false;
    }
    thinLineWithin(from, to, plot);
    return true;
}

// The x for which low <= slope * tx + c * ty <= high, a range that moves linearly with ty (its
// ends computed without a division per row), or every x or none where the slope is 0.
class Slab {
public:
    Slab(double slope, double c, double low, double high)
        : slope_(slope), c_(c), low_(low), high_(high) {
        if (slope != 0) {
            first_ = (slope > 0 ? low : high) / slope;
            last_ = (slope > 0 ? high : low) / slope;
            perRow_ = c / slope;
        }
    }
    // Narrows [lo, hi] to this slab's range at ty.
    void limit(double ty, double& lo, double& hi) const {
        if (slope_ == 0) {
            const double offset = c_ * ty;
            if (offset < low_ || offset > high_) {
                lo = INFINITY;
            }
            return;
        }
        const double shift = perRow_ * ty;
        lo = std::max(lo, first_ - shift);
        hi = std::min(hi, last_ - shift);
    }

    // What limit works with, for arithmetic that does the same elsewhere (several rows at a
    // time): with a slope, the range at ty is [first - perRow * ty, last - perRow * ty];
    // without, every x where low <= c * ty <= high.
    bool flat() const { return slope_ == 0; }
    double first() const { return first_; }
    double last() const { return last_; }
    double perRow() const { return perRow_; }
    double c() const { return c_; }
    double low() const { return low_; }
    double high() const { return high_; }

private:
    double slope_, c_, low_, high_;
    double first_ = 0, last_ = 0, perRow_ = 0;
};

// A stroke with round ends: every pixel whose (nudged) centre lies within `radius` of the
// segment from `from` to `to`, as what each row's span is worked out from. The shape is convex,
// so each row holds one span, the union of the spans of the two end discs and of the band
// between them. Without `fromDisc` the disc around `from` is left out (the band and the other
// disc are convex still): for a stroke that continues one whose disc around the same point is
// already painted. Rows firstRow to lastRow may hold pixels within width x height; none do when
// lastRow < firstRow.
struct CapsuleShape {
    double ax, ay, bx, by; // the ends, moved so that a pixel's sample point is whole
    double r2;             // the radius squared
    bool isDot;            // both ends the same point: the one disc around it
    bool fromDisc;         // whether the disc around `from` is part of the shape
    Slab across, along;    // the band: within reach of the line, and between its ends
    int width;
    int firstRow = 0, lastRow = -1;

    CapsuleShape(Point from, Point to, double radius, int imageWidth, int imageHeight,
                 bool withFromDisc)
        : ax(from.x - sampleOffset), ay(from.y - sampleOffset), bx(to.x - sampleOffset),
          by(to.y - sampleOffset), r2(radius * radius), isDot(false), fromDisc(withFromDisc),
          across(0, 0, 0, 0), along(0, 0, 0, 0), width(imageWidth) {
        if (std::max(ax, bx) + radius < 0 || std::min(ax, bx) - radius > imageWidth - 1 ||
            std::max(ay, by) + radius < 0 || std::min(ay, by) - radius > imageHeight - 1) {
            return;
        }
        const double ex = bx - ax, ey = by - ay;
        const double length2 = ex * ex + ey * ey;
        const double reach = radius * std::sqrt(length2); // |cross| limit of the band
        isDot = length2 == 0;
        // Within the band: |ex * ty - ey * tx| <= reach and 0 <= ex * tx + ey * ty <= length2,
        // tx = x - ax, ty = row - ay.
        across = Slab(-ey, ex, -reach, reach);
        along = Slab(ex, ey, 0, length2);
        firstRow =
            static_cast<int>(std::max<std::int64_t>(0, ceilToInt(std::min(ay, by) - radius)));
        lastRow = static_cast<int>(
            std::min<std::int64_t>(imageHeight - 1, floorToInt(std::max(ay, by) + radius)));
    }

    // The span of a row from firstRow to lastRow: calls span(row, first, last) when it holds
    // pixels within the width.
    template <typename Span> void row(int row, Span&& span) const {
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
        if (fromDisc || isDot) {
            disc(ax, ty);
        }
        disc(bx, row - by);
        if (!isDot) {
            double bandLo = -INFINITY, bandHi = INFINITY;
            across.limit(ty, bandLo, bandHi);
            along.limit(ty, bandLo, bandHi);
            if (bandLo <= bandHi) {
                lo = std::min(lo, ax + bandLo);
                hi = std::max(hi, ax + bandHi);
            }
        }
        if (!(lo <= hi)) {
            return;
        }
        const std::int64_t first = std::max<std::int64_t>(0, ceilToInt(std::max(lo, -1.0)));
        const std::int64_t last =
            std::min<std::int64_t>(width - 1, floorToInt(std::min(hi, static_cast<double>(width))));
        if (first <= last) {
            span(row, static_cast<int>(first), static_cast<int>(last));
        }
    }
};

// CapsuleShape's spans, row by row: calls span(row, first, last) for the rows and columns
// within width x height.
template <typename Span>
void capsule(Point from, Point to, double radius, int width, int height, bool fromDisc,
             Span&& span) {
    const CapsuleShape shape(from, to, radius, width, height, fromDisc);
    for (int row = shape.firstRow; row <= shape.lastRow; ++row) {
        shape.row(row, span);
    }
}

} // namespace gyrelle::raster
