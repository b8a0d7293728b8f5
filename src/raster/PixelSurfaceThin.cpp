// PixelSurface's thin lines: a chain's lines within the image one step or four at a time, and
// the general path with clipping for a line with an end outside it.
#include "raster/PixelSurface.h"

#include "raster/LongLineMarks.h"
#include "raster/ScalarSteps.h"
#include "raster/ThinLine.h"
#include "raster/ThinLineSteps.h"
#include "raster/VectorSteps.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace gyrelle {

// What the lines of a chain within the image read and widen: copied into locals for the loop
// that draws them.
struct PixelSurface::ThinRun {
    std::uint32_t* pixels;
    std::ptrdiff_t stride;
    std::uint32_t pixel;
    PieceMarks marks;
    // The bounds of the ends drawn to, in device pixels: kept as the points are, they take no
    // integer register from the loop ("raster 1920x1080/1000 seeded ticks").
    Point low, high;
};

void PixelSurface::usePen(Color color) {
    if (!(color == lastColor_)) {
        lastColor_ = color;
        lastPixel_ = colorPixel(color);
    }
}

// A chain of thin lines as lineTo draws them one by one, with what each line repeats done once
// for all: the pen's pixel, the test of each end, the widening of the bounds. The lines within
// the image are drawn by a loop that calls nothing, so that what it keeps stays in registers;
// a line with an end elsewhere leaves it for the general path.
void PixelSurface::thinLinesTo(std::span<const LogicalPoint> points, Color color) {
    usePen(color);
    ThinRun run{pixels_, stride_, lastPixel_, changes_.marks(), {INFINITY, INFINITY}, {-1, -1}};
    Point from = current_;
    for (std::size_t next = 0; next < points.size(); ++next) {
        if (map_.holds(from)) {
            next = avx2_ ? drawWithinVector(map_, run, points, next, from)
                         : drawWithin<ScalarSteps>(map_, run, points, next, from);
            if (next == points.size()) {
                break;
            }
        }
        const Point to = toDevice(points[next].x, points[next].y);
        stroke(from, to, color);
        from = to;
    }
    current_ = from;
    if (run.high.x >= 0) {
        changes_.include(static_cast<int>(run.low.x), static_cast<int>(run.low.y),
                         static_cast<int>(run.high.x), static_cast<int>(run.high.y));
    }
}

// Draws the lines to points[next] on from `from`, which lies within the image, while their ends
// do too; returns the index of the first point outside it (or the end), `from` the last point
// drawn to.
template <typename Steps>
std::size_t PixelSurface::drawWithin(const DeviceMap& deviceMap, ThinRun& run,
                                     std::span<const LogicalPoint> points, std::size_t next,
                                     Point& from) {
    assert(deviceMap.holds(from));
    const DeviceMap map = deviceMap;
    std::uint32_t* const pixels = run.pixels;
    const std::ptrdiff_t stride = run.stride;
    const std::uint32_t pixel = run.pixel;
    const PieceMarks marks = run.marks;
    Point start = from, low = run.low, high = run.high;
    const std::size_t first = next;
    // A line along x or along y: each axis's setup and steps are code of their own.
    const auto draw = [&]<bool XMajor>(Point to, const ThinLineSteps::Ends& ends) {
        const auto line = ThinLineSteps::along<XMajor>(start, to, ends);
        if (!marks.markBox(ends.x0, ends.y0, ends.x1, ends.y1)) {
            markLong(line, marks);
        }
        Steps::template write<XMajor>(line, pixels, stride, pixel);
    };
    for (; next < points.size(); ++next) {
        if constexpr (Steps::linesAtOnce > 1) {
            next =
                Steps::drawLines(map, points, next, start, low, high, pixels, stride, pixel, marks);
            if (next == points.size()) {
                break;
            }
        }
        // Unbounded: a point within the image needs no bounding, and one outside ends the run.
        const Point to{(points[next].x - map.originX) * map.scaleX,
                       (points[next].y - map.originY) * map.scaleY};
        if (!map.holds(to)) {
            break;
        }
        const ThinLineSteps::Ends ends(start, to);
        if (ends.xMajor()) {
            draw.template operator()<true>(to, ends);
        } else {
            draw.template operator()<false>(to, ends);
        }
        // Written as the processor's minimum and maximum take them, with no branch ("raster
        // 1920x1080/1000 seeded ticks").
        low = {low.x < to.x ? low.x : to.x, low.y < to.y ? low.y : to.y};
        high = {high.x > to.x ? high.x : to.x, high.y > to.y ? high.y : to.y};
        start = to;
    }
    if (next > first) { // lines were drawn: their boxes hold the run's first point too
        run.low = {std::min(low.x, from.x), std::min(low.y, from.y)};
        run.high = {std::max(high.x, from.x), std::max(high.y, from.y)};
    }
    from = start;
    return next;
}

// drawWithin with four steps and four lines at a time, all of it compiled for AVX2 and inlined
// into one function, as the vector code needs.
#if GYRELLE_AVX2
__attribute__((target("avx2"), flatten))
#endif
std::size_t
PixelSurface::drawWithinVector(const DeviceMap& deviceMap, ThinRun& run,
                               std::span<const LogicalPoint> points, std::size_t next,
                               Point& from) {
#if GYRELLE_AVX2
    return drawWithin<VectorSteps>(deviceMap, run, points, next, from);
#else
    return drawWithin<ScalarSteps>(deviceMap, run, points, next, from);
#endif
}

// A thin line's pixels are few and mostly in rows of their own: writing them directly measured
// faster than gathering them in the mask. They lie within the box of the ends' pixels.
void PixelSurface::thinStroke(Point from, Point to, std::uint32_t pixel) {
    const auto clampX = [&](double v) {
        return static_cast<int>(std::clamp<std::int64_t>(pixelOf(v), 0, width_ - 1));
    };
    const auto clampY = [&](double v) {
        return static_cast<int>(std::clamp<std::int64_t>(pixelOf(v), 0, height_ - 1));
    };
    bool drawn = false;
    thinLine(from, to, width_, height_, [&](int x, int y) {
        row(y)[x] = pixel;
        changes_.markPixel(x, y);
        drawn = true;
    });
    if (drawn) {
        changes_.include(clampX(std::min(from.x, to.x)), clampY(std::min(from.y, to.y)),
                         clampX(std::max(from.x, to.x)), clampY(std::max(from.y, to.y)));
    }
}

} // namespace gyrelle
