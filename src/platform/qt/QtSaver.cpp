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

QImage blackImage(const PictureSize& size) {
    QImage image(size.width, size.height, QImage::Format_RGB32); // null when of no size
    image.setDevicePixelRatio(size.pixelRatio);
    image.fill(backColorOf(screenerDesign));
    return image;
}

// Every screen, where its window goes and its device pixels.
std::vector<Monitor> monitorsOf(const QList<QScreen*>& screens) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    std::vector<Monitor> monitors;
    for (const QScreen* screen : screens) {
        const QRect area = screen->geometry();
        const qreal ratio = screen->devicePixelRatio();
        const QSize pixels = area.size() * ratio;
        monitors.push_back({{area.x(), area.y(), area.width(), area.height()},
                            {pixels.width(), pixels.height(), ratio},
                            screen == primary});
    }
    return monitors;
}

DisplayLayout currentLayout() {
    return layOutDisplays(monitorsOf(QGuiApplication::screens()));
}

PointerPosition positionOf(QPointF global) {
    return {global.x(), global.y()};
}

} // namespace

QtSaver::QtSaver(Module11& module, ProcessServices& process, RandomSource& random,
                 std::filesystem::path settingsPath)
    : image_(blackImage(currentLayout().picture)), timer_([this] { tick(); }),
      screener_(module, {surface_, random, cursor_, process, timer_}, std::move(settingsPath)) {}

QtSaver::~QtSaver() = default;

void QtSaver::open() {
    // The window shows the black image when it opens: the first tick's clear leaves it be.
    surface_.imageIsCleared();
    const QList<QScreen*> screens = QGuiApplication::screens();
    openWindows(screens, layOutDisplays(monitorsOf(screens)));
    screener_.setPointerBaseline(positionOf(QPointF(QCursor::pos())));
    screener_.Form_Load();
    showWindows();
    followScreens();
    followActivation();
}

void QtSaver::openWindows(const QList<QScreen*>& screens, const DisplayLayout& layout) {
    for (const std::size_t index : layout.windowed) {
        const bool showsPicture = index == layout.pictureOn;
        windows_.push_back(std::make_unique<QtSaverScreen>(*this, *screens[qsizetype(index)],
                                                           showsPicture ? &image_ : nullptr));
        if (showsPicture) {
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
    const QList<QScreen*> screens = QGuiApplication::screens();
    const DisplayLayout layout =
        screener_.displaysChanged(monitorsOf(screens), positionOf(QPointF(QCursor::pos())));
    image_ = blackImage(layout.picture);
    surface_.imageIsCleared();
    openWindows(screens, layout);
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
    xFocusWatch_ =
        std::make_unique<QtXFocusWatch>([this](unsigned long window) { return isOurs(window); },
                                        [this] { activationMovedTo(nullptr); });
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

bool QtSaver::isOurs(unsigned long nativeWindow) const {
    for (const auto& ours : windows_) {
        if (ours->winId() == nativeWindow) {
            return true;
        }
    }
    return false;
}

void QtSaver::patternLost() {
    image_ = blackImage(currentLayout().picture);
    surface_.imageIsCleared();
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
