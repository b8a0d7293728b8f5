// One of the saver's windows on Qt: its backing store as the framebuffer, its input.
#include "platform/qt/QtSaverWindow.h"

#include "saver/SaverScreens.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace gyrelle {
namespace {

// Opaque 32-bit pixels, 0xffRRGGBB, mean the same in these formats (X backing stores are
// premultiplied ARGB).
bool takesOpaquePixels(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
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

PointerPosition positionOf(QPointF global) {
    return {global.x(), global.y()};
}

QScreen* screenShowing(const QRect& area) {
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry() == area) {
            return screen;
        }
    }
    return nullptr;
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

QtSaverWindow::QtSaverWindow(SaverScreens& screens, const WindowDesign& design, QWindow* host)
    : QWindow(host), screens_(screens), background_(backColorOf(design)),
      copyOnly_(!backingStoresKeepPixels()) {
    setSurfaceType(QSurface::RasterSurface);
    setFlags(host == nullptr ? windowFlagsOf(design)
                             : Qt::Window | Qt::FramelessWindowHint |
                                   Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    setTitle(QString::fromUtf8(design.caption));
}

// Without a window manager a full-screen request changes nothing: the window is placed too.
// Moved, it shows its pixels again at once.
void QtSaverWindow::placeOn(const ScreenRect& area) {
    shown_ = false;
    if (area.isEmpty()) {
        hide();
        return;
    }
    const QRect rect(area.x, area.y, area.width, area.height);
    if (QScreen* screen = parent() == nullptr ? screenShowing(rect) : nullptr) {
        setScreen(screen);
    }
    setGeometry(rect);
    fitStore();
    if (parent() == nullptr) {
        showFullScreen();
    } else {
        show();
    }
    requestUpdate();
}

// Drawn straight into the backing store, a tick leaves nothing to copy: the copy cost the
// running saver a fifth of its time, and the picture is eight megabytes.
std::optional<Framebuffer> QtSaverWindow::beginDrawing() {
    std::optional<Framebuffer> framebuffer;
    copying_ = false;
    if (isExposed() && storeIsSized()) {
        framebuffer = copyOnly_ ? openCopy() : openStore();
    }
    // Given none, or new pixels, the saver's screens hold the picture elsewhere until the
    // next present.
    if (!framebuffer || !framebuffer->kept) {
        shown_ = false;
    }
    return framebuffer;
}

void QtSaverWindow::present(std::span<const PixelRect> rects) {
    if (copying_) {
        copy_->present(store_, rects);
    } else {
        store_.endPaint();
        if (!rects.empty()) {
            store_.flush(logicalRegion(rects, screenRatio()));
        }
    }
    shown_ = shown_ || !rects.empty();
}

// Told it paints the whole window, an X store first waits for the server to have read the
// shared image it last flushed. That round trip cost the running saver as much CPU time as a
// fill of the screen every tick, and draws nothing wrong if skipped: every pixel a tick writes
// is flushed again after it. A store in memory of its own (the image sent over the
// connection) must be told, since it sends only what it was told is painted.
std::optional<Framebuffer> QtSaverWindow::openStore() {
    const bool sameStore = !replaced_ && drawnBits_ != nullptr;
    store_.beginPaint(sameStore && shared_ ? QRegion() : QRegion(QRect(QPoint(), size())));
    QImage* image = imageOf(store_.paintDevice());
    if (image == nullptr) {
        return std::nullopt; // a store with no image opens nothing, and closing it would read one
    }
    if (!image->isDetached()) {
        store_.endPaint();
        return std::nullopt; // drawn in, it would be copied away from what is shown
    }
    if (!takesOpaquePixels(image->format()) || image->size() != devicePixels()) {
        store_.endPaint();
        return openCopy(); // pixels of another kind, or not the screen's: converted
    }
    uchar* bits = image->bits();
    const bool kept = sameStore && bits == drawnBits_ && image->size() == drawnSize_;
    if (!kept) {
        drawnBits_ = bits;
        drawnSize_ = image->size();
        shared_ = inSharedMemory(bits);
    }
    replaced_ = false;
    return Framebuffer{reinterpret_cast<std::uint32_t*>(bits), image->width(), image->height(),
                       image->bytesPerLine() / 4, kept};
}

Framebuffer QtSaverWindow::openCopy() {
    if (!copy_) {
        copy_ = std::make_unique<QtCopiedFramebuffer>();
    }
    copying_ = true;
    replaced_ = true; // the store's pixels are the copy's, not drawn in
    return copy_->open(devicePixels(), screenRatio());
}

// The screen's device pixels, which the saver's screens draw the picture in: a window on the
// offscreen platform has pixels of its own size whatever its screen's ratio.
qreal QtSaverWindow::screenRatio() const {
    const QScreen* shownOn = screen();
    return shownOn != nullptr ? shownOn->devicePixelRatio() : devicePixelRatio();
}

QSize QtSaverWindow::devicePixels() const {
    return size() * screenRatio();
}

bool QtSaverWindow::isPatternWindow() const {
    return screens_.patternWindow() == id();
}

// Until it is sized to the window the store has no pixels for it.
bool QtSaverWindow::storeIsSized() const {
    return store_.size() == size();
}

void QtSaverWindow::fitStore() {
    if (!storeIsSized()) {
        store_.resize(size());
        replaced_ = true;
    }
}

// A window has no handler of its own for the pointer coming in: it starts the moves' baseline.
bool QtSaverWindow::event(QEvent* event) {
    if (event->type() == QEvent::UpdateRequest) {
        if (isExposed()) {
            showAgain();
        }
        return true;
    }
    if (event->type() == QEvent::Enter) {
        const auto* enter = static_cast<const QEnterEvent*>(event);
        screens_.saver().setPointerBaseline(positionOf(enter->globalPosition()));
    }
    return QWindow::event(event);
}

void QtSaverWindow::exposeEvent(QExposeEvent*) {
    if (isExposed()) {
        fitStore();
        showAgain();
    }
}

// A new size is a new store, whose pixels mean nothing yet.
void QtSaverWindow::resizeEvent(QResizeEvent*) {
    fitStore();
    if (isExposed()) {
        showAgain();
    }
}

// The pattern window shows the pixels it holds, or asks the saver's screens for them; until
// they have some to show, it shows the background.
void QtSaverWindow::showAgain() {
    if (!isPatternWindow()) {
        paintBackground();
        return;
    }
    if (showKeptPixels()) {
        return;
    }
    screens_.exposed(id());
    if (!shown_) {
        paintBackground();
    }
}

bool QtSaverWindow::showKeptPixels() {
    if (!shown_) {
        return false;
    }
    if (copying_) {
        copy_->showAgain(store_);
        return true;
    }
    const QImage* image = imageOf(store_.paintDevice());
    if (replaced_ || image == nullptr || image->constBits() != drawnBits_ ||
        image->size() != drawnSize_) {
        return false;
    }
    store_.flush(QRect(QPoint(), size()));
    return true;
}

void QtSaverWindow::paintBackground() {
    const QRect all(QPoint(), size());
    store_.beginPaint(all);
    QPaintDevice* device = store_.paintDevice();
    if (device == nullptr) {
        return;
    }
    {
        QPainter painter(device);
        painter.fillRect(all, background_);
    }
    store_.endPaint();
    store_.flush(all);
    replaced_ = true; // no longer what was drawn
    shown_ = false;
}

void QtSaverWindow::mousePressEvent(QMouseEvent*) {
    screens_.saver().Form_Click();
}

void QtSaverWindow::mouseMoveEvent(QMouseEvent* event) {
    screens_.saver().Form_MouseMove(positionOf(event->globalPosition()));
}

void QtSaverWindow::wheelEvent(QWheelEvent*) {
    screens_.saver().Form_MouseWheel();
}

void QtSaverWindow::keyPressEvent(QKeyEvent* event) {
    screener& saver = screens_.saver();
    saver.Form_KeyDown();
    if (!event->text().isEmpty()) {
        saver.Form_KeyPress();
    }
}

void QtSaverWindow::focusOutEvent(QFocusEvent*) {
    screens_.saver().Form_LostFocus();
}

void QtSaverWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    screens_.saver().Form_Unload();
}

} // namespace gyrelle
