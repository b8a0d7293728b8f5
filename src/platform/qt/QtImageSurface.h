#pragma once

#include "platform/DrawingSurface.h"

#include <QImage>
#include <QPointF>
#include <QRect>

namespace gyrelle {

// Draws on an image at its native resolution: aliased lines with round ends, the width in
// device-independent pixels times the image's device pixel ratio, whatever the scale.
// Reads the image's size on every call, so the owner may replace the image with a new one.
class QtImageSurface final : public DrawingSurface {
public:
    explicit QtImageSurface(QImage& image);

    void setScale(double x1, double y1, double x2, double y2) override;
    void clear() override;
    void plotPoint(float x, float y, Color color) override;
    void lineTo(float x, float y, Color color) override;
    void setDrawWidth(int width) override;

    // The device pixels changed since the last call.
    QRect takeDirtyRect();

private:
    QPointF toDevice(float x, float y) const;
    void drawSegment(QPointF from, QPointF to, Color color);

    QImage& image_;
    bool scaled_ = false; // until setScale, logical units are device-independent pixels
    double left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    int width_ = 1;
    QPointF current_;
    QRect dirty_;
};

} // namespace gyrelle
