// The saver inside a screen-saver daemon's window.
#pragma once

#include "platform/qt/QtHostWindow.h"
#include "platform/qt/QtSaverWindow.h"
#include "platform/qt/QtTimer.h"
#include "ports/Cursor.h"
#include "ports/SaverWindows.h"
#include "saver/SaverScreens.h"

#include <QTimer>

#include <filesystem>
#include <memory>

namespace gyrelle {

// The saver drawn in a window a screen-saver daemon owns (XSCREENSAVER_WINDOW): the same ticks,
// settings and clears at that window's size, in a window of our own that fills it, as the
// saver's screens draw on a single monitor of that size. It hides nothing and takes no input,
// since the daemon watches the input and ends the saver with SIGTERM; it ends by itself when
// the daemon's window goes away.
class QtEmbeddedSaver final : public SaverWindows {
public:
    QtEmbeddedSaver(Module11& module, ProcessServices& process, RandomSource& random,
                    std::filesystem::path settingsPath, const HostWindow& host);
    ~QtEmbeddedSaver() override;
    QtEmbeddedSaver(const QtEmbeddedSaver&) = delete;
    QtEmbeddedSaver& operator=(const QtEmbeddedSaver&) = delete;

    // The view shows inside the host window, and the load sequence runs.
    void open();

    // The host window as the one monitor.
    std::vector<Monitor> monitors() override;
    std::optional<PointerPosition> pointer() override { return std::nullopt; }
    WindowId create(const WindowDesign& design, const ScreenRect& area) override;
    void move(WindowId window, const ScreenRect& area) override;
    void destroy(WindowId window) override;
    // The daemon's window decides what is above: nothing to raise, nothing to activate.
    void raise(WindowId) override {}
    std::optional<Framebuffer> beginDrawing(WindowId window) override;
    void present(WindowId window, std::span<const PixelRect> rects) override;

private:
    QtSaverWindow* find(WindowId window) const;
    // Follows the host window's size, and ends the program once it is gone.
    void watchHost();

    ProcessServices& process_;
    WId hostId_;
    QSize hostPixels_;
    std::unique_ptr<QWindow> host_;
    CountingCursor cursor_;
    QtTimer timer_;
    std::unique_ptr<QtSaverWindow> view_; // outlives the screens, which close it
    SaverScreens screens_;
    QTimer watch_;
};

} // namespace gyrelle
