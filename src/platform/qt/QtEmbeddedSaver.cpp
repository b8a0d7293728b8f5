#include "platform/qt/QtEmbeddedSaver.h"

#include "platform/qt/QtSaverWindow.h"
#include "saver/ScreenerDesign.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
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

QtEmbeddedView::QtEmbeddedView(const QImage& pattern)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                           Qt::WindowDoesNotAcceptFocus),
      pattern_(pattern) {
    setWindowTitle(QString::fromUtf8(screenerDesign.caption));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void QtEmbeddedView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const qreal ratio = pattern_.devicePixelRatio();
    for (const QRect& rect : event->region()) {
        const QRectF source(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio);
        painter.drawImage(QRectF(rect), pattern_, source);
    }
}

QtEmbeddedSaver::QtEmbeddedSaver(Module11& module, ProcessServices& process, RandomSource& random,
                                 std::filesystem::path settingsPath, const HostWindow& host)
    : process_(process), hostId_(host.id), host_(QWindow::fromWinId(host.id)),
      timer_([this] { tick(); }),
      screener_(module, {surface_, random, cursor_, process, timer_}, std::move(settingsPath)) {
    fitTo(host.size);
    watch_.setInterval(hostCheckMs);
    QObject::connect(&watch_, &QTimer::timeout, [this] { watchHost(); });
}

QtEmbeddedSaver::~QtEmbeddedSaver() = default;

void QtEmbeddedSaver::open() {
    screener_.Form_Load();
    view_.winId(); // the native window, to be placed inside the host's
    view_.windowHandle()->setParent(host_.get());
    view_.move(0, 0);
    view_.show();
    watch_.start();
}

void QtEmbeddedSaver::tick() {
    screener_.Timer1_Timer();
    // The daemon's window is often the whole screen: repaint only the tiles the tick touched.
    const qreal ratio = image_.devicePixelRatio();
    for (const QRect& rect : surface_.takeChangedRegion()) {
        view_.update(
            QRectF(QPointF(rect.topLeft()) / ratio, QSizeF(rect.size()) / ratio).toAlignedRect());
    }
}

void QtEmbeddedSaver::watchHost() {
    const std::optional<QSize> size = hostWindowSize(hostId_);
    if (!size) {
        process_.endProgram();
        return;
    }
    if (*size != image_.size()) {
        fitTo(*size);
    }
}

// A new black image of the host's size; the surface takes it at its next call, and the
// patterns start again on it.
void QtEmbeddedSaver::fitTo(QSize devicePixels) {
    const qreal ratio = pixelRatio();
    image_ = QImage(devicePixels, QImage::Format_RGB32);
    image_.setDevicePixelRatio(ratio);
    image_.fill(backColorOf(screenerDesign));
    view_.setGeometry(QRect(QPoint(0, 0), (QSizeF(devicePixels) / ratio).toSize()));
    view_.update();
}

} // namespace gyrelle
