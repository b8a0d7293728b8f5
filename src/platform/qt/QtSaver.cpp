#include "platform/qt/QtSaver.h"

#include "pattern/Tick.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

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

PointerPosition positionOf(QPointF global) {
    return {global.x(), global.y()};
}

} // namespace

QtSaver::QtSaver(Module11& module, ProcessServices& process, RandomSource& random,
                 std::filesystem::path settingsPath)
    : image_(blackImageFor(QGuiApplication::primaryScreen())), timer_([this] { tick(); }),
      screener_(module, {surface_, random, cursor_, process, timer_}, std::move(settingsPath)) {}

QtSaver::~QtSaver() = default;

void QtSaver::open() {
    // The window shows the black image when it opens: the first tick's clear leaves it be.
    surface_.imageIsBlack();
    openWindows();
    screener_.setPointerBaseline(positionOf(QPointF(QCursor::pos())));
    screener_.Form_Load();
    showWindows();
    followScreens();
    followActivation();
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
    holdsActivation_ = false;
    patternWindow_ = nullptr;
    windows_.clear();
}

void QtSaver::tick() {
    QtSaverScreen* window = patternWindow_;
    const bool direct = window != nullptr && window->beginDrawing(image_);
    screener_.Timer1_Timer();
    // Drawn straight into the window's store, the tiles are flushed and nothing is copied.
    ChangedArea changed = direct ? surface_.takeChangedTiles() : surface_.takeChanged();
    if (direct) {
        window->endDrawing(changed);
    } else if (!changed.tiles.empty() && window != nullptr) {
        window->showChanged(std::move(changed));
    }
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
    surface_.imageIsBlack();
    openWindows();
    screener_.setPointerBaseline(positionOf(QPointF(QCursor::pos())));
    showWindows();
}

// Keys follow the activation: once another program's window has it, they would go to a window
// the saver hides. The activation moving between the saver's own windows is no loss.
void QtSaver::followActivation() {
    auto* app = qGuiApp;
    QObject::connect(app, &QGuiApplication::focusWindowChanged, &screenWatch_,
                     [this](const QWindow* window) { activationMovedTo(window); });
    QObject::connect(app, &QGuiApplication::applicationStateChanged, &screenWatch_,
                     [this](Qt::ApplicationState state) {
                         if (state != Qt::ApplicationActive) {
                             activationMovedTo(nullptr);
                         }
                     });
    activationMovedTo(QGuiApplication::focusWindow());
}

void QtSaver::activationMovedTo(const QWindow* window) {
    if (isOurs(window)) {
        holdsActivation_ = true;
    } else if (std::exchange(holdsActivation_, false)) {
        screener_.App_Deactivate();
    }
}

bool QtSaver::isOurs(const QWindow* window) const {
    if (window == nullptr) {
        return false;
    }
    for (const auto& ours : windows_) {
        if (ours->windowHandle() == window) {
            return true;
        }
    }
    return false;
}

void QtSaver::patternLost() {
    image_ = blackImageFor(QGuiApplication::primaryScreen());
    surface_.imageIsBlack();
}

void QtSaver::click() {
    screener_.Form_Click();
}

void QtSaver::wheel() {
    screener_.Form_MouseWheel();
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
