#include "platform/qt/QtImageSurface.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace gyrelle {
namespace {

QColor toQColor(Color color) {
    return QColor(std::clamp(color.red, 0, 255), std::clamp(color.green, 0, 255),
                  std::clamp(color.blue, 0, 255));
}

// Maps v from [from, to] onto [0, size]; a degenerate range maps onto 0.
double mapAxis(double v, double from, double to, double size) {
    const double span = to - from;
    return span == 0 ? 0 : (v - from) / span * size;
}

constexpr double farAway = 1e6;

} // namespace

QtImageSurface::QtImageSurface(QImage& image) : image_(image) {}

void QtImageSurface::setScale(double x1, double y1, double x2, double y2) {
    scaled_ = true;
    left_ = x1;
    top_ = y1;
    right_ = x2;
    bottom_ = y2;
}

void QtImageSurface::clear() {
    image_.fill(Qt::black);
    dirty_ = image_.rect();
}

void QtImageSurface::plotPoint(float x, float y, Color color) {
    current_ = toDevice(x, y);
    drawSegment(current_, current_, color);
}

void QtImageSurface::lineTo(float x, float y, Color color) {
    const QPointF to = toDevice(x, y);
    drawSegment(current_, to, color);
    current_ = to;
}

void QtImageSurface::setDrawWidth(int width) {
    width_ = std::max(width, 1);
}

QRect QtImageSurface::takeDirtyRect() {
    const QRect dirty = dirty_;
    dirty_ = QRect();
    return dirty;
}

// Device pixels; before any setScale, logical units are device-independent pixels.
QPointF QtImageSurface::toDevice(float x, float y) const {
    const double w = image_.width();
    const double h = image_.height();
    QPointF device(x * image_.devicePixelRatio(), y * image_.devicePixelRatio());
    if (scaled_) {
        device = {mapAxis(x, left_, right_, w), mapAxis(y, top_, bottom_, h)};
    }
    // Far outside the image nothing shows; bounding keeps the pixel arithmetic in range.
    return {std::clamp(device.x(), -farAway, farAway), std::clamp(device.y(), -farAway, farAway)};
}

void QtImageSurface::drawSegment(QPointF from, QPointF to, Color color) {
    if (image_.isNull() || !std::isfinite(from.x()) || !std::isfinite(from.y()) ||
        !std::isfinite(to.x()) || !std::isfinite(to.y())) {
        return;
    }
    const double ratio = image_.devicePixelRatio();
    const double penWidth = std::max(1.0, std::round(width_ * ratio));
    QPainter painter(&image_);
    // The painter scales by the device pixel ratio; draw in device pixels instead.
    painter.scale(1 / ratio, 1 / ratio);
    QPen pen(toQColor(color), penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (from == to) {
        painter.drawPoint(from);
    } else {
        painter.drawLine(from, to);
    }
    const int margin = static_cast<int>(std::ceil(penWidth / 2)) + 1;
    const QRect segment =
        QRectF(from, to).normalized().toAlignedRect().adjusted(-margin, -margin, margin, margin);
    dirty_ |= segment & image_.rect();
}

} // namespace gyrelle
