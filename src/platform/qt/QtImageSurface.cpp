// QtImageSurface: the rasteriser over a QImage, its image checked on every call.
#include "platform/qt/QtImageSurface.h"

#include "saver/ScreenerDesign.h"

#include <vector>

namespace gyrelle {
namespace {

bool drawable(const QImage& image) {
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
}

QRect toQRect(const PixelRect& r) {
    return {r.x, r.y, r.width, r.height};
}

} // namespace

QtImageSurface::QtImageSurface(QImage& image) : image_(image) {}

void QtImageSurface::setScale(double x1, double y1, double x2, double y2) {
    scale_ = {x1, y1, x2, y2};
    pixels().setScale(x1, y1, x2, y2);
}

void QtImageSurface::clear() {
    pixels().clear();
}

void QtImageSurface::plotPoint(float x, float y, Color color) {
    pixels().plotPoint(x, y, color);
    currentX_ = x;
    currentY_ = y;
}

void QtImageSurface::lineTo(float x, float y, Color color) {
    pixels().lineTo(x, y, color); // a rebuilt surface starts from the old current point
    currentX_ = x;
    currentY_ = y;
}

void QtImageSurface::linesTo(std::span<const LogicalPoint> points, Color color) {
    if (points.empty()) {
        return;
    }
    pixels().linesTo(points, color);
    currentX_ = points.back().x;
    currentY_ = points.back().y;
}

void QtImageSurface::setDrawWidth(int width) {
    width_ = width;
    pixels().setDrawWidth(width);
}

void QtImageSurface::imageIsCleared() {
    pixels().assumeCleared();
}

void QtImageSurface::flush() {
    pixels().flush();
    touch();
}

QRect QtImageSurface::takeChangedRect() {
    return toQRect(takeChangedTiles().bounds);
}

QRegion QtImageSurface::takeChangedRegion() {
    return tileRegion(takeChangedTiles());
}

ChangedArea QtImageSurface::takeChanged() {
    ChangedArea area = pixels().takeChanged();
    touch();
    return area;
}

ChangedArea QtImageSurface::takeChangedTiles() {
    ChangedArea area = pixels().takeChangedTiles();
    touch();
    return area;
}

QRegion QtImageSurface::tileRegion(const ChangedArea& area) {
    // The runs are what setRects asks for: sorted by row, then column, not overlapping, every
    // run of a row of tiles as tall as the others, neighbours in a row already joined.
    std::vector<QRect> rects;
    rects.reserve(area.tiles.size());
    for (const PixelRect& tiles : area.tiles) {
        rects.push_back(toQRect(tiles));
    }
    QRegion region;
    region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

// Every call looks at the image: its cache key changes whenever its pixels or their layout may
// have (a new image, or any detach), so two out-of-line calls tell that nothing changed.
PixelSurface& QtImageSurface::pixels() {
    if (surface_ && image_.cacheKey() == key_ && image_.isDetached()) {
        return *surface_;
    }
    refresh();
    key_ = image_.cacheKey();
    return *surface_;
}

// The surface over the image as it is now. An image that shares its pixels with a copy is
// detached first, so the copy keeps its picture.
void QtImageSurface::refresh() {
    const bool usable = drawable(image_);
    if (usable && !image_.isDetached()) {
        image_.bits(); // detaches
    }
    const uchar* bits = usable ? image_.constBits() : nullptr;
    const bool sameShape = surface_ && image_.size() == size_ && image_.bytesPerLine() == stride_ &&
                           image_.devicePixelRatio() == ratio_;
    if (sameShape && bits == bits_) {
        return;
    }
    if (sameShape && bits != nullptr) {
        // Detached from a copy, or replaced by an image of the same shape: draw on it instead.
        bits_ = bits;
        surface_->setPixels(reinterpret_cast<std::uint32_t*>(image_.bits()));
        return;
    }
    bits_ = bits;
    size_ = image_.size();
    stride_ = image_.bytesPerLine();
    ratio_ = image_.devicePixelRatio();
    // bits() of a detached image is constBits() made writable.
    surface_.emplace(usable ? reinterpret_cast<std::uint32_t*>(image_.bits()) : nullptr,
                     size_.width(), size_.height(), stride_ / 4, ratio_, screenerDesign.backColor);
    if (scale_) {
        const auto [x1, y1, x2, y2] = *scale_;
        surface_->setScale(x1, y1, x2, y2);
    }
    surface_->setDrawWidth(width_);
    surface_->moveTo(currentX_, currentY_);
}

// The pixels were written behind the image's back: bits() tells it they changed.
void QtImageSurface::touch() {
    if (drawable(image_)) {
        image_.bits();
    }
}

} // namespace gyrelle
