#include "platform/qt/QtSaverScreen.h"

#include "platform/qt/QtImageSurface.h"
#include "platform/qt/QtSaver.h"
#include "raster/PixelCopy.h"

#include <QBackingStore>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace gyrelle {
namespace {

// Device pixels to the widget's logical coordinates, rounded outwards.
QRegion toLogical(const QRegion& device, qreal ratio) {
    if (ratio == 1) {
        return device;
    }
    QRegion logical;
    for (const QRect& rect : device) {
        logical +=
            QRectF(QPointF(rect.topLeft()) / ratio, QSizeF(rect.size()) / ratio).toAlignedRect();
    }
    return logical;
}

// Opaque 32-bit pixels, 0xffRRGGBB, mean the same in these formats (X backing stores are
// premultiplied ARGB).
bool takesOpaquePixels(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

// Where a painter's strokes go: for a widget, its backing store's image or a grab's.
QPaintDevice* paintedDevice(const QPainter& painter) {
    QPaintEngine* engine = painter.paintEngine();
    return engine == nullptr ? nullptr : engine->paintDevice();
}

QImage* imageOf(QPaintDevice* device) {
    return device != nullptr && device->devType() == QInternal::Image ? static_cast<QImage*>(device)
                                                                      : nullptr;
}

// Whether a window's backing store keeps its pixels from one paint to the next, in one image
// that is there between paints: one X image, or the offscreen platform's. A Wayland backing
// store swaps buffers that the compositor may still be reading.
bool backingStoresKeepPixels() {
    static const bool keep = QGuiApplication::platformName() == QLatin1String("xcb") ||
                             QGuiApplication::platformName() == QLatin1String("offscreen");
    return keep;
}

} // namespace

bool inSharedMemory(const void* address) {
    std::ifstream maps("/proc/self/maps");
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::string line;
    while (address != nullptr && std::getline(maps, line)) {
        // "start-end perms ...", the addresses in hexadecimal; the fourth flag is 's' or 'p'.
        std::istringstream fields(line);
        std::uintptr_t start = 0, end = 0;
        char dash = 0;
        std::string perms;
        if (fields >> std::hex >> start >> dash >> end >> perms && start <= at && at < end) {
            return perms.size() == 4 && perms[3] == 's';
        }
    }
    return false;
}

Qt::WindowFlags windowFlagsOf(const WindowDesign& design) {
    Qt::WindowFlags flags = Qt::Window;
    flags.setFlag(Qt::FramelessWindowHint, design.borderless);
    flags.setFlag(Qt::WindowStaysOnTopHint, design.topMost);
    return flags;
}

QColor backColorOf(const WindowDesign& design) {
    return {design.backColor.red, design.backColor.green, design.backColor.blue};
}

QtSaverScreen::QtSaverScreen(QtSaver& saver, QScreen& screen, const QImage* pattern)
    : QWidget(nullptr, windowFlagsOf(screenerDesign)), saver_(saver), pattern_(pattern) {
    setWindowTitle(QString::fromUtf8(screenerDesign.caption));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setScreen(&screen);
    // Without a window manager a full-screen request changes nothing: place it ourselves.
    setGeometry(screen.geometry());
}

void QtSaverScreen::showChanged(ChangedArea&& changed) {
    const QRegion logical =
        toLogical(QtImageSurface::tileRegion(changed), pattern_->devicePixelRatio());
    pending_ += logical;
    // Taken over rather than copied: after a clear the pieces run to a hundred kilobytes.
    if (pendingPieces_.empty()) {
        pendingPieces_ = std::move(changed.pieces);
    } else {
        pendingPieces_.insert(pendingPieces_.end(), changed.pieces.begin(), changed.pieces.end());
    }
    update(logical);
}

// Drawn straight into the backing store, a tick leaves nothing to copy: the copy cost the
// running saver a fifth of its time, and the pattern's own image is eight megabytes.
bool QtSaverScreen::beginDrawing(QImage& pattern) {
    QBackingStore* store = backingStoresKeepPixels() ? backingStore() : nullptr;
    if (store == nullptr || pattern_ != &pattern || pattern.isNull()) {
        return false;
    }
    if (!canDrawIn(*store)) {
        leaveStore(pattern);
        return false;
    }
    // Told it paints the whole window, an X store first waits for the server to have read the
    // shared image it last flushed. That round trip cost the running saver as much CPU time as
    // a fill of the screen every tick, and draws nothing wrong if skipped: every pixel a tick
    // writes is flushed again after it. A store in memory of its own (the image sent over the
    // connection) must be told, since it sends only what it was told is painted.
    const bool shared = drawnIn_ != nullptr && drawnIn_ == sharedPixels_;
    store->beginPaint(shared ? QRegion() : QRegion(rect()));
    QPaintDevice* device = store->paintDevice();
    if (device == nullptr) {
        return false; // a store with no image opens nothing, and closing it would read one
    }
    QImage* target = imageOf(device);
    if (drawnIn_ != nullptr && (target == nullptr || target->constBits() != drawnIn_)) {
        forgetStorePixels(); // a new store
    }
    const bool usable = target != nullptr && takesOpaquePixels(target->format()) &&
                        target->size() == pattern.size() &&
                        target->devicePixelRatio() == pattern.devicePixelRatio() &&
                        target->isDetached();
    // Taking over the pixels the window shows, with no repaint outstanding: they are the
    // pattern's as it stands.
    const bool holdsPattern =
        target != nullptr && (target->constBits() == pattern.constBits() ||
                              (target->constBits() == presented_ && pending_.isEmpty()));
    if (!usable || !holdsPattern) {
        store->endPaint();
        return false;
    }
    if (target->constBits() != pattern.constBits()) {
        QImage pixels(target->bits(), target->width(), target->height(), target->bytesPerLine(),
                      QImage::Format_RGB32);
        pixels.setDevicePixelRatio(target->devicePixelRatio());
        pattern = pixels;
        drawnIn_ = target->constBits();
        sharedPixels_ = inSharedMemory(drawnIn_) ? drawnIn_ : nullptr;
    }
    drawing_ = store;
    return true;
}

void QtSaverScreen::endDrawing(const ChangedArea& changed) {
    QBackingStore* store = std::exchange(drawing_, nullptr);
    store->endPaint();
    if (!changed.tiles.empty()) {
        store->flush(toLogical(QtImageSurface::tileRegion(changed), pattern_->devicePixelRatio()),
                     windowHandle());
    }
}

// Whether the window's backing store has pixels to draw in now: the window is exposed and a
// paint has sized the store to it. Until its first paint (at start, and for the windows made
// again after a screen change) an X backing store has no image at all, and closing a store
// opened then reads the paint device it does not have. Once the window is no longer shown
// (unmapped), what is drawn in the store could not be shown either.
bool QtSaverScreen::canDrawIn(const QBackingStore& store) const {
    const QWindow* window = windowHandle();
    return window != nullptr && window->isExposed() && store.size() == size();
}

// The pattern drawn in the store's pixels while the store cannot be opened goes on in an image
// of its own, a copy of them: the store keeps them, as the window showed them, and the next
// paint copies over them what the ticks changed since.
void QtSaverScreen::leaveStore(QImage& pattern) {
    if (drawnIn_ == nullptr || pattern.constBits() != drawnIn_) {
        return;
    }
    pattern = pattern.copy();
    presented_ = std::exchange(drawnIn_, nullptr);
}

// The backing store the pattern was drawn in is replaced (its size changed, or it is new): its
// pixels must not be read or drawn on again.
void QtSaverScreen::forgetStorePixels() {
    drawnIn_ = nullptr;
    presented_ = nullptr;
    saver_.patternLost();
}

// A paint into a backing store that is not the one drawn in is a paint into a new store (a new
// size in device pixels comes with no resize when only the pixel ratio changed). A grab paints
// into an image of its own.
void QtSaverScreen::forgetReplacedStore(const QPainter& painter) {
    QPaintDevice* device = paintedDevice(painter);
    if (drawnIn_ == nullptr || device == nullptr || device != backingStore()->paintDevice()) {
        return;
    }
    const QImage* image = imageOf(device);
    if (image == nullptr || image->constBits() != drawnIn_) {
        forgetStorePixels();
    }
}

// A new size is a new backing store at the next paint.
void QtSaverScreen::resizeEvent(QResizeEvent*) {
    if (drawnIn_ != nullptr) {
        forgetStorePixels();
    }
}

void QtSaverScreen::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (pattern_ == nullptr || pattern_->isNull()) {
        painter.fillRect(event->rect(), backColorOf(screenerDesign));
        return;
    }
    present(painter, event->region());
    pending_ = QRegion();
    pendingPieces_ = {}; // the next tick's pieces come with their own room
}

// The backing store's image, when the pattern's pixels can be copied into it as they are: a
// format that reads them alike, the same size and ratio, painted at its origin, and not shared
// with a copy.
QImage* QtSaverScreen::directTarget(const QPainter& painter) const {
    QImage* target = imageOf(paintedDevice(painter));
    if (target == nullptr) {
        return nullptr;
    }
    const qreal ratio = pattern_->devicePixelRatio();
    const bool matches =
        pattern_->format() == QImage::Format_RGB32 && takesOpaquePixels(target->format()) &&
        target->size() == pattern_->size() && target->devicePixelRatio() == ratio &&
        target->isDetached() && painter.deviceTransform() == QTransform::fromScale(ratio, ratio);
    return matches ? target : nullptr;
}

// Makes the asked-for region show the pattern. When it is just the repaints ticks asked for and
// the backing store holds what the last paint left, only the pieces the ticks changed differ
// from the pattern there: a thin pattern's pieces hold a third of its tiles' pixels.
// Otherwise every asked-for rectangle is copied.
void QtSaverScreen::present(QPainter& painter, const QRegion& asked) {
    forgetReplacedStore(painter);
    QImage* target = directTarget(painter);
    if (target != nullptr && target->constBits() == pattern_->constBits()) {
        return; // the pattern is drawn in these very pixels
    }
    const qreal ratio = pattern_->devicePixelRatio();
    const auto* from = reinterpret_cast<const std::uint32_t*>(pattern_->constBits());
    const qsizetype fromStride = pattern_->bytesPerLine() / 4;
    const int width = pattern_->width(), height = pattern_->height();
    if (target != nullptr && target->constBits() == presented_ && (asked ^ pending_).isEmpty()) {
        copyRects(from, fromStride, reinterpret_cast<std::uint32_t*>(target->bits()),
                  target->bytesPerLine() / 4, width, height, pendingPieces_);
        return;
    }
    if (target != nullptr && ratio == std::floor(ratio)) {
        std::vector<PixelRect> rects;
        for (const QRect& rect : asked) {
            const QRect device(rect.topLeft() * ratio, rect.size() * ratio);
            rects.push_back({device.x(), device.y(), device.width(), device.height()});
        }
        copyRects(from, fromStride, reinterpret_cast<std::uint32_t*>(target->bits()),
                  target->bytesPerLine() / 4, width, height, rects);
        presented_ = target->constBits();
        return;
    }
    presented_ = nullptr;
    for (const QRect& rect : asked) {
        const QRectF source(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio);
        painter.drawImage(QRectF(rect), *pattern_, source);
    }
}

void QtSaverScreen::mousePressEvent(QMouseEvent*) {
    saver_.click();
}

void QtSaverScreen::mouseMoveEvent(QMouseEvent* event) {
    saver_.pointerAt(event->globalPosition());
}

void QtSaverScreen::wheelEvent(QWheelEvent*) {
    saver_.wheel();
}

void QtSaverScreen::enterEvent(QEnterEvent* event) {
    saver_.pointerEntered(event->globalPosition());
}

void QtSaverScreen::keyPressEvent(QKeyEvent* event) {
    saver_.key(!event->text().isEmpty());
}

void QtSaverScreen::focusOutEvent(QFocusEvent*) {
    saver_.lostFocus();
}

void QtSaverScreen::closeEvent(QCloseEvent* event) {
    event->ignore();
    saver_.closeRequested();
}

} // namespace gyrelle
