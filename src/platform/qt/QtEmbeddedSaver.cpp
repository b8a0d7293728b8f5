// The saver inside a screen-saver daemon's window, and its watch for that window going.
#include "platform/qt/QtEmbeddedSaver.h"

#include <QGuiApplication>
#include <QScreen>

#include <utility>

namespace gyrelle {
namespace {

// Often enough that a closed preview leaves no process behind for long; one round trip each.
constexpr int hostCheckMs = 250;

qreal pixelRatio() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen == nullptr ? 1 : screen->devicePixelRatio();
}

} // namespace

QtEmbeddedSaver::QtEmbeddedSaver(Module11& module, ProcessServices& process, RandomSource& random,
                                 std::filesystem::path settingsPath, const HostWindow& host)
    : process_(process), hostId_(host.id), hostPixels_(host.size),
      host_(QWindow::fromWinId(host.id)), timer_([this] { screens_.tick(); }),
      screens_(*this, module, {random, cursor_, process, timer_}, std::move(settingsPath)) {
    watch_.setInterval(hostCheckMs);
    QObject::connect(&watch_, &QTimer::timeout, [this] { watchHost(); });
}

QtEmbeddedSaver::~QtEmbeddedSaver() = default;

void QtEmbeddedSaver::open() {
    screens_.open();
    watch_.start();
}

// At the primary screen's ratio, the host's device pixels fill it from its corner.
std::vector<Monitor> QtEmbeddedSaver::monitors() {
    const qreal ratio = pixelRatio();
    const QSize logical = (QSizeF(hostPixels_) / ratio).toSize();
    return {{{0, 0, logical.width(), logical.height()},
             {hostPixels_.width(), hostPixels_.height(), ratio},
             true}};
}

WindowId QtEmbeddedSaver::create(const WindowDesign& design, const ScreenRect& area) {
    view_ = std::make_unique<QtSaverWindow>(screens_, design, host_.get());
    view_->placeOn(area);
    return view_->id();
}

void QtEmbeddedSaver::move(WindowId window, const ScreenRect& area) {
    if (QtSaverWindow* view = find(window)) {
        view->placeOn(area);
    }
}

void QtEmbeddedSaver::destroy(WindowId window) {
    if (find(window) != nullptr) {
        view_.reset();
    }
}

std::optional<Framebuffer> QtEmbeddedSaver::beginDrawing(WindowId window) {
    QtSaverWindow* view = find(window);
    return view != nullptr ? view->beginDrawing() : std::nullopt;
}

void QtEmbeddedSaver::present(WindowId window, std::span<const PixelRect> rects) {
    if (QtSaverWindow* view = find(window)) {
        view->present(rects);
    }
}

QtSaverWindow* QtEmbeddedSaver::find(WindowId window) const {
    return view_ != nullptr && view_->id() == window ? view_.get() : nullptr;
}

// A new size is a new picture of that size, on which the patterns start again.
void QtEmbeddedSaver::watchHost() {
    const std::optional<QSize> size = hostWindowSize(hostId_);
    if (!size) {
        process_.endProgram();
        return;
    }
    if (*size != hostPixels_) {
        hostPixels_ = *size;
        screens_.displaysChanged();
    }
}

} // namespace gyrelle
