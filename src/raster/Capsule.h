// A wide stroke as a capsule: the span of pixels it covers in each row.
#pragma once

#include "raster/Point.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>

namespace gyrelle {

// Where wide strokes sample a pixel: its centre nudged right and down by a hair, so that a
// centre lying exactly on a stroke's edge (an odd width on a whole coordinate) belongs to one
// side only and a width-5 line is 5 pixels thick, not 4 or 6.
constexpr double sampleOffset = 0.5 + 1.0 / 4096;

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
        assert(firstRow <= row && row <= lastRow);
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

} // namespace gyrelle
