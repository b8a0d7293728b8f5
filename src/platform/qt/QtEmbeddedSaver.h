#pragma once

#include "platform/qt/QtHostWindow.h"
#include "platform/qt/QtImageSurface.h"
#include "platform/qt/QtTimer.h"
#include "ports/Cursor.h"
#include "saver/Screener.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <memory>

namespace gyrelle {

// Shows the pattern image in a window that lets input and focus pass to the window beneath.
class QtEmbeddedView final : public QWidget {
public:
    explicit QtEmbeddedView(const QImage& pattern);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage& pattern_;
};

// The saver drawn in a window a screen-saver daemon owns (XSCREENSAVER_WINDOW): the same ticks,
// settings and clears at that window's size, in a window of our own that fills it. It hides
// nothing and takes no input, since the daemon watches the input and ends the saver with
// SIGTERM; it ends by itself when the daemon's window goes away.
class QtEmbeddedSaver {
public:
    QtEmbeddedSaver(Module11& module, ProcessServices& process, RandomSource& random,
                    std::filesystem::path settingsPath, const HostWindow& host);
    ~QtEmbeddedSaver();
    QtEmbeddedSaver(const QtEmbeddedSaver&) = delete;
    QtEmbeddedSaver& operator=(const QtEmbeddedSaver&) = delete;

    // The load sequence, then the view shows inside the host window.
    void open();

private:
    void tick();
    // Follows the host window's size, and ends the program once it is gone.
    void watchHost();
    void fitTo(QSize devicePixels);

    ProcessServices& process_;
    WId hostId_;
    std::unique_ptr<QWindow> host_;
    QImage image_;
    QtImageSurface surface_{image_};
    CountingCursor cursor_;
    QtTimer timer_;
    screener screener_;
    QtEmbeddedView view_{image_};
    QTimer watch_;
};

} // namespace gyrelle
