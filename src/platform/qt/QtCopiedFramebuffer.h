// A window's pixels in an image of the saver's own, for stores that swap buffers (Wayland).
#pragma once

#include "ports/SaverWindows.h"

#include <QImage>
#include <QRegion>

#include <optional>
#include <span>

class QBackingStore;

namespace gyrelle {

// A window's pixels kept in an image of the saver's own, of which a present copies the rects
// into the window's backing store. Where the store swaps buffers the compositor may still be
// reading (Wayland), what is drawn in one buffer is not in the next, so the picture cannot
// live in the store.
class QtCopiedFramebuffer {
public:
    // The image at the window's size in device pixels; a new size is a new image.
    Framebuffer open(QSize devicePixels, qreal pixelRatio);
    // Copies `rects` (device pixels) into the store, paints and flushes them.
    void present(QBackingStore& store, std::span<const PixelRect> rects);
    // Copies all of the image into the store again.
    void showAgain(QBackingStore& store);

private:
    QImage image_;
};

// Device pixels to logical coordinates, rounded outwards.
QRegion logicalRegion(std::span<const PixelRect> rects, qreal pixelRatio);

} // namespace gyrelle
