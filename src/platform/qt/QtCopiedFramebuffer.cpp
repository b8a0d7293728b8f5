// A window's pixels in an image of the saver's own, copied into the backing store to present.
#include "platform/qt/QtCopiedFramebuffer.h"

#include <QBackingStore>
#include <QPainter>

namespace gyrelle {

// Callers draw into the 32-bit image that open hands out; present then turns the changed
// device-pixel rects into a logical region and copies that region from the image to the backing
// store. showAgain sends the whole image by the same path. Until open has made an image, present
// does nothing.
QRegion logicalRegion(std::span<const PixelRect> rects, qreal pixelRatio) {
    QRegion region;
    for (const PixelRect& r : rects) {
        region += QRectF(QPointF(r.x, r.y) / pixelRatio, QSizeF(r.width, r.height) / pixelRatio)
                      .toAlignedRect();
    }
    return region;
}

Framebuffer QtCopiedFramebuffer::open(QSize devicePixels, qreal pixelRatio) {
    const bool kept = image_.size() == devicePixels && image_.devicePixelRatio() == pixelRatio;
    if (!kept) {
        // A new QImage starts with undefined pixels, so `kept` is false here and the whole picture
        // has to be drawn again.
        image_ = QImage(devicePixels, QImage::Format_RGB32);
        image_.setDevicePixelRatio(pixelRatio);
    }
    return {reinterpret_cast<std::uint32_t*>(image_.bits()), image_.width(), image_.height(),
            image_.bytesPerLine() / 4, kept};
}

void QtCopiedFramebuffer::present(QBackingStore& store, std::span<const PixelRect> rects) {
    if (rects.empty() || image_.isNull()) {
        return;
    }
    const qreal ratio = image_.devicePixelRatio();
    const QRegion region = logicalRegion(rects, ratio);
    store.beginPaint(region);
    if (QPaintDevice* device = store.paintDevice()) {
        QPainter painter(device);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& rect : region) {
            // The source is worked back from the outward-rounded rect: at ratio 1.5, device pixel
            // 1 becomes logical 0 to 2, which copies device pixels 0 to 3 unscaled.
            const QRectF source(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio);
            painter.drawImage(QRectF(rect), image_, source);
        }
    }
    store.endPaint();
    store.flush(region);
}

void QtCopiedFramebuffer::showAgain(QBackingStore& store) {
    const PixelRect all{0, 0, image_.width(), image_.height()};
    present(store, std::span(&all, 1));
}

} // namespace gyrelle
