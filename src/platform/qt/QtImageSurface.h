// QtImageSurface: the rasteriser drawing on a QImage, and what changed there as Qt's rectangles.
#pragma once

#include "ports/DrawingSurface.h"
#include "raster/PixelSurface.h"

#include <QImage>
#include <QRect>
#include <QRegion>

#include <array>
#include <optional>

namespace gyrelle {

// Draws on an image at its native resolution with PixelSurface's pixel rules: aliased lines
// with round ends, the width in device-independent pixels times the image's device pixel
// ratio, whatever the scale. Checks the image on every call, so the owner may replace it with a
// new one: what was gathered and not yet flushed goes to the new image if it has the same
// size, and is dropped otherwise. An image sharing its pixels with a copy is detached first.
// The image must be QImage::Format_RGB32 (or ARGB32); another format draws nothing. A clear
// leaves the saver's background (screenerDesign.backColor).
class QtImageSurface final : public DrawingSurface {
public:
    explicit QtImageSurface(QImage& image);

    void setScale(double x1, double y1, double x2, double y2) override;
    void clear() override;
    void plotPoint(float x, float y, Color color) override;
    void lineTo(float x, float y, Color color) override;
    void linesTo(std::span<const LogicalPoint> points, Color color) override;
    void setDrawWidth(int width) override;

    // Tells the surface its owner has just filled the whole image with the background, so that
    // its first clear need not fill it (and present it) again.
    void imageIsCleared();
    // Writes what is gathered into the image; call before reading the image's pixels.
    void flush();
    // Flush, then the device pixels changed since the last take of either form: their bounding
    // rectangle, or the touched 64x64 tiles (a thin pattern crosses far fewer than it bounds).
    QRect takeChangedRect();
    QRegion takeChangedRegion();
    // Flush, then every form of what changed since the last take (the pieces, which a present
    // copies, as well), in device pixels; or all but the pieces, for a repaint of the tiles.
    ChangedArea takeChanged();
    ChangedArea takeChangedTiles();
    // The touched tiles of an area as a region.
    static QRegion tileRegion(const ChangedArea& area);

private:
    PixelSurface& pixels();
    void refresh();
    void touch();

    QImage& image_;
    std::optional<PixelSurface> surface_;
    qint64 key_ = 0;
    const uchar* bits_ = nullptr;
    QSize size_;
    qsizetype stride_ = 0;
    qreal ratio_ = 1;
    // What a rebuilt PixelSurface takes over.
    std::optional<std::array<double, 4>> scale_;
    int width_ = 1;
    float currentX_ = 0, currentY_ = 0;
};

} // namespace gyrelle
