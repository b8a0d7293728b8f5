#include "platform/qt/QtSaver.h"

#include "pattern/Tick.h"

#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QTimer>

#include <utility>

namespace gyrelle {
namespace {

QImage blackImageFor(const QScreen* screen) {
    if (screen == nullptr) {
        return {};
    }
    const qreal ratio = screen->devicePixelRatio();
    QImage image(screen->geometry().size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    return image;
}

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

PointerPosition positionOf(QPointF global) {
    return {global.x(), global.y()};
}

} // namespace

QtSaverScreen::QtSaverScreen(QtSaver& saver, QScreen& screen, const QImage* pattern)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      saver_(saver), pattern_(pattern) {
    setWindowTitle(QStringLiteral("ScreenSaver"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setScreen(&screen);
    // Without a window manager a full-screen request changes nothing: place it ourselves.
    setGeometry(screen.geometry());
}

// Copies only the asked-for rectangles of the pattern: after a tick that is the tiles it
// touched, not the whole screen.
void QtSaverScreen::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (pattern_ == nullptr || pattern_->isNull()) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    const qreal ratio = pattern_->devicePixelRatio();
    for (const QRect& rect : event->region()) {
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

QtSaver::QtSaver(Module11& module, ProcessServices& process, RandomSource& random,
                 std::filesystem::path settingsPath)
    : image_(blackImageFor(QGuiApplication::primaryScreen())), timer_([this] { tick(); }),
      screener_(module, {surface_, random, cursor_, process, timer_}, std::move(settingsPath)) {}

QtSaver::~QtSaver() = default;

void QtSaver::open() {
    openWindows();
    screener_.setPointerBaseline(positionOf(QPointF(QCursor::pos())));
    screener_.Form_Load();
    showWindows();
    followScreens();
}

// One window per screen that shows anything; a screen of no size (every output off) has none.
void QtSaver::openWindows() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry().isEmpty()) {
            continue;
        }
        const QImage* pattern = screen == primary ? &image_ : nullptr;
        windows_.push_back(std::make_unique<QtSaverScreen>(*this, *screen, pattern));
        if (pattern != nullptr) {
            patternWindow_ = windows_.back().get();
        }
    }
}

void QtSaver::showWindows() {
    for (const auto& window : windows_) {
        window->showFullScreen();
    }
    if (patternWindow_ != nullptr) {
        patternWindow_->raise();
        patternWindow_->activateWindow();
    }
}

void QtSaver::closeWindows() {
    patternWindow_ = nullptr;
    windows_.clear();
}

void QtSaver::tick() {
    screener_.Timer1_Timer();
    const QRegion dirty = surface_.takeDirtyRegion();
    if (dirty.isEmpty() || patternWindow_ == nullptr) {
        return;
    }
    patternWindow_->update(toLogical(dirty, image_.devicePixelRatio()));
}

void QtSaver::followScreens() {
    // A burst of changes (a monitor plugged in resizes the desktop too) is handled once, when
    // the event loop is back.
    const auto changed = [this] {
        if (!screensChangePending_) {
            screensChangePending_ = true;
            QTimer::singleShot(0, &screenWatch_, [this] { screensChanged(); });
        }
    };
    const auto follow = [this, changed](QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, &screenWatch_, changed);
        changed();
    };
    auto* app = qGuiApp;
    QObject::connect(app, &QGuiApplication::screenAdded, &screenWatch_, follow);
    QObject::connect(app, &QGuiApplication::screenRemoved, &screenWatch_, changed);
    QObject::connect(app, &QGuiApplication::primaryScreenChanged, &screenWatch_, changed);
    for (QScreen* screen : QGuiApplication::screens()) {
        QObject::connect(screen, &QScreen::geometryChanged, &screenWatch_, changed);
    }
}

void QtSaver::screensChanged() {
    screensChangePending_ = false;
    closeWindows();
    image_ = blackImageFor(QGuiApplication::primaryScreen());
    openWindows();
    screener_.setPointerBaseline(positionOf(QPointF(QCursor::pos())));
    showWindows();
}

void QtSaver::click() {
    screener_.Form_Click();
}

void QtSaver::key(bool carriesText) {
    screener_.Form_KeyDown();
    if (carriesText) {
        screener_.Form_KeyPress();
    }
}

void QtSaver::pointerAt(QPointF globalPosition) {
    screener_.Form_MouseMove(positionOf(globalPosition));
}

void QtSaver::pointerEntered(QPointF globalPosition) {
    screener_.setPointerBaseline(positionOf(globalPosition));
}

void QtSaver::lostFocus() {
    screener_.Form_LostFocus();
}

void QtSaver::closeRequested() {
    screener_.Form_Unload();
}

} // namespace gyrelle
