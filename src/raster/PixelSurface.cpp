// PixelSurface's setup, its mapping to device pixels, the calls that hand strokes to the thin
// and wide paths, and the takes of what changed.
#include "raster/PixelSurface.h"

#include "raster/Avx2.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gyrelle {
namespace {

// The device pixels per logical unit that map [from, to] onto [0, size]; 0 for a degenerate
// range, which maps every finite point onto 0.
double pixelsPerUnit(double from, double to, double size) {
    const double span = to - from;
    return span == 0 ? 0 : size / span;
}

// Far outside the image nothing shows; bounding keeps the pixel arithmetic in range.
constexpr double farAway = 1e6;

} // namespace

PixelSurface::PixelSurface(std::uint32_t* pixels, int width, int height,
                           std::ptrdiff_t stridePixels, double pixelRatio, Color background)
    : pixels_(pixels), width_(pixels == nullptr ? 0 : std::max(width, 0)),
      height_(pixels == nullptr ? 0 : std::max(height, 0)), stride_(stridePixels),
      ratio_(std::isfinite(pixelRatio) && pixelRatio > 0 ? pixelRatio : 1),
      map_{0, 0, ratio_, ratio_, static_cast<double>(width_), static_cast<double>(height_)},
      mask_(width_, height_), rows_(height_), background_(colorPixel(background)),
      changes_(width_, height_) {
    allowAvx2(true);
}

void PixelSurface::allowAvx2(bool allowed) {
    const std::int64_t extent = static_cast<std::int64_t>(height_ - 1) * stride_ + width_;
    avx2_ =
        allowed && hasAvx2() && stride_ > 0 && extent <= std::numeric_limits<std::int32_t>::max();
}

bool PixelSurface::hasAvx2() {
#if GYRELLE_AVX2
    static const bool has = processorHasAvx2();
    return has;
#else
    return false;
#endif
}

void PixelSurface::setScale(double x1, double y1, double x2, double y2) {
    flush();
    // A multiplication per point rather than a division: the divisions held up every segment.
    map_.originX = x1;
    map_.originY = y1;
    map_.scaleX = pixelsPerUnit(x1, x2, width_);
    map_.scaleY = pixelsPerUnit(y1, y2, height_);
}

void PixelSurface::plotPoint(float x, float y, Color color) {
    current_ = toDevice(x, y);
    stroke(current_, current_, color);
}

void PixelSurface::lineTo(float x, float y, Color color) {
    if (penPixels_ == 1) {
        const LogicalPoint to{x, y};
        thinLinesTo({&to, 1}, color);
        return;
    }
    const Point to = toDevice(x, y);
    stroke(current_, to, color);
    current_ = to;
}

void PixelSurface::linesTo(std::span<const LogicalPoint> points, Color color) {
    if (penPixels_ == 1) {
        thinLinesTo(points, color);
        return;
    }
    if (avx2_ && width_ > 0 && height_ > 0) {
        wideLinesTo(points, color);
        return;
    }
    DrawingSurface::linesTo(points, color);
}

void PixelSurface::setDrawWidth(int width) {
    flush();
    forgetLastEnd();
    const double pixels = std::round(std::max(width, 1) * ratio_);
    penPixels_ = static_cast<int>(std::clamp(pixels, 1.0, 1e4));
}

void PixelSurface::moveTo(float x, float y) {
    current_ = toDevice(x, y);
}

ChangedArea PixelSurface::takeChanged() {
    flush();
    return changes_.take();
}

ChangedArea PixelSurface::takeChangedTiles() {
    flush();
    return changes_.take(false);
}

Point PixelSurface::DeviceMap::operator()(float x, float y) const {
    const Point device{(x - originX) * scaleX, (y - originY) * scaleY};
    // Written so that a NaN stays one, as std::clamp does.
    const auto bounded = [](double v) {
        const double above = -farAway > v ? -farAway : v;
        return farAway < above ? farAway : above;
    };
    return {bounded(device.x), bounded(device.y)};
}

void PixelSurface::stroke(Point from, Point to, Color color) {
    if (width_ == 0 || height_ == 0 || !isFinite(from) || !isFinite(to)) {
        return;
    }
    const std::uint32_t pixel = colorPixel(color);
    if (penPixels_ == 1) {
        thinStroke(from, to, pixel);
        return;
    }
    wideStroke(from, to, pixel);
}

} // namespace gyrelle
