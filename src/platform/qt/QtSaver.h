// The saver window `screener` on Qt.
#pragma once

#include "platform/qt/QtCursor.h"
#include "platform/qt/QtSaverWindow.h"
#include "platform/qt/QtTimer.h"
#include "platform/qt/QtXFocusWatch.h"
#include "ports/SaverWindows.h"
#include "saver/SaverScreens.h"

#include <QObject>

#include <filesystem>
#include <memory>
#include <vector>

class QWindow;

namespace gyrelle {

// The saver window `screener` on Qt: the saver's screens over Qt's windows and their backing
// stores, the timer and the cursor, following the screens and the activation.
class QtSaver final : public SaverWindows {
public:
    QtSaver(Module11& module, ProcessServices& process, RandomSource& random,
            std::filesystem::path settingsPath);
    ~QtSaver() override;
    QtSaver(const QtSaver&) = delete;
    QtSaver& operator=(const QtSaver&) = delete;

    // The windows open, the load sequence runs, and the saver follows the screens.
    void open();
    // One timer tick: the whole pattern is drawn before the next event, and presented.
    void tick();
    // Screens added, removed or resized (once for a burst of changes).
    void screensChanged();

    const QtTimer& timer() const { return timer_; }
    bool quitRequested() const;
    // The saver's windows, the pattern window first.
    const std::vector<std::unique_ptr<QtSaverWindow>>& windows() const { return windows_; }
    QtSaverWindow* patternWindow() const;

    std::vector<Monitor> monitors() override;
    std::optional<PointerPosition> pointer() override;
    double refreshMs() override;
    WindowId create(const WindowDesign& design, const ScreenRect& area) override;
    void move(WindowId window, const ScreenRect& area) override;
    void destroy(WindowId window) override;
    void raise(WindowId window) override;
    std::optional<Framebuffer> beginDrawing(WindowId window) override;
    void present(WindowId window, std::span<const PixelRect> rects) override;

private:
    QtSaverWindow* find(WindowId window) const;
    void followScreens();
    void followActivation();
    void activationMovedTo(const QWindow* window);
    bool isOurs(const QWindow* window) const;
    bool isOurs(unsigned long nativeWindow) const;

    QtCursor cursor_;
    QtTimer timer_;
    std::vector<std::unique_ptr<QtSaverWindow>> windows_; // outlives the screens, which close them
    SaverScreens screens_;
    bool screensChangePending_ = false;
    // One of the windows is active. Windows closed, hidden or made again (a screen change) do
    // not lose it to another program: the loss counts once one of ours has had it again.
    bool holdsActivation_ = false;
    QObject screenWatch_; // ends the screen and activation connections with the saver
    std::unique_ptr<QtXFocusWatch> xFocusWatch_;
};

} // namespace gyrelle
