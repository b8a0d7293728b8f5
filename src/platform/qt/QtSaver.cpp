// The saver window `screener` on Qt: its windows on every screen, the timer and the cursor.
#include "platform/qt/QtSaver.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace gyrelle {
namespace {

// Every screen, where its window goes and its device pixels.
std::vector<Monitor> monitorsOf(const QList<QScreen*>& screens) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    std::vector<Monitor> monitors;
    for (const QScreen* screen : screens) {
        const QRect area = screen->geometry();
        const qreal ratio = screen->devicePixelRatio();
        // Positions stay in logical coordinates, but the picture is sized in device pixels:
        // 1280x720 at ratio 1.5 becomes 1920x1080.
        const QSize pixels = area.size() * ratio;
        monitors.push_back({{area.x(), area.y(), area.width(), area.height()},
                            {pixels.width(), pixels.height(), ratio},
                            screen == primary});
    }
    return monitors;
}

} // namespace

QtSaver::QtSaver(Module11& module, ProcessServices& process, RandomSource& random,
                 std::filesystem::path settingsPath)
    : timer_([this] { tick(); }),
      screens_(*this, module, {random, cursor_, process, timer_}, std::move(settingsPath)) {}

// screenWatch_ is declared last and so destroyed first, which cuts the connections and drops a
// pending rebuild before the windows and screener_ go.
QtSaver::~QtSaver() = default;

void QtSaver::open() {
    screens_.open();
    followScreens();
    followActivation();
}

void QtSaver::tick() {
    screens_.tick();
}

bool QtSaver::quitRequested() const {
    return screens_.saver().quitRequested;
}

QtSaverWindow* QtSaver::patternWindow() const {
    return find(screens_.patternWindow());
}

std::vector<Monitor> QtSaver::monitors() {
    return monitorsOf(QGuiApplication::screens());
}

// The primary screen's; a virtual screen (Xvfb) names no rate.
double QtSaver::refreshMs() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal rate = screen != nullptr ? screen->refreshRate() : 0;
    return rate >= 1 ? 1000 / rate : SaverWindows::refreshMs();
}

std::optional<PointerPosition> QtSaver::pointer() {
    const QPoint at = QCursor::pos();
    return PointerPosition{double(at.x()), double(at.y())};
}

WindowId QtSaver::create(const WindowDesign& design, const ScreenRect& area) {
    auto& window = windows_.emplace_back(std::make_unique<QtSaverWindow>(screens_, design));
    window->placeOn(area);
    return window->id();
}

// A window with nothing to show is hidden, and the activation it held is not lost to another
// program: none of ours has it.
void QtSaver::move(WindowId window, const ScreenRect& area) {
    if (QtSaverWindow* ours = find(window)) {
        if (area.isEmpty()) {
            holdsActivation_ = false;
        }
        ours->placeOn(area);
    }
}

void QtSaver::destroy(WindowId window) {
    std::erase_if(windows_, [window](const auto& ours) { return ours->id() == window; });
}

void QtSaver::raise(WindowId window) {
    if (QtSaverWindow* ours = find(window)) {
        ours->raise();
        if (ours->isVisible()) {
            ours->requestActivate();
        }
    }
}

std::optional<Framebuffer> QtSaver::beginDrawing(WindowId window) {
    QtSaverWindow* ours = find(window);
    return ours != nullptr ? ours->beginDrawing() : std::nullopt;
}

void QtSaver::present(WindowId window, std::span<const PixelRect> rects) {
    if (QtSaverWindow* ours = find(window)) {
        ours->present(rects);
    }
}

QtSaverWindow* QtSaver::find(WindowId window) const {
    const auto found =
        std::ranges::find_if(windows_, [window](const auto& ours) { return ours->id() == window; });
    return found != windows_.end() ? found->get() : nullptr;
}

void QtSaver::followScreens() {
    // A burst of changes (a monitor plugged in resizes the desktop too) is handled once, when
    // the event loop is back.
    const auto changed = [this] {
        // Three signals in one burst queue one rebuild: the first sets the flag, the other two
        // find it set.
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

// The windows closed meanwhile may have held the activation; the pattern window, kept, may
// hold it still, and then nothing tells it again.
void QtSaver::screensChanged() {
    screensChangePending_ = false;
    holdsActivation_ = false;
    screens_.displaysChanged();
    holdsActivation_ = isOurs(QGuiApplication::focusWindow());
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
        screens_.saver().App_Deactivate();
    }
}

bool QtSaver::isOurs(const QWindow* window) const {
    return window != nullptr && std::ranges::any_of(windows_, [window](const auto& ours) {
               return ours.get() == window;
           });
}

bool QtSaver::isOurs(unsigned long nativeWindow) const {
    return std::ranges::any_of(windows_, [nativeWindow](const auto& ours) {
        return ours->handle() != nullptr && ours->winId() == nativeWindow;
    });
}

} // namespace gyrelle
