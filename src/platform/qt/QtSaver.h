#pragma once

#include "platform/ClockRandomSource.h"
#include "platform/qt/QtCursor.h"
#include "platform/qt/QtImageSurface.h"
#include "platform/qt/QtTimer.h"
#include "saver/Screener.h"

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <vector>

class QBackingStore;
class QScreen;

namespace gyrelle {

class QtSaver;

// A borderless black full-screen window on one screen; the primary screen's shows the
// pattern. Every one forwards its input to the same saver.
class QtSaverScreen final : public QWidget {
public:
    QtSaverScreen(QtSaver& saver, QScreen& screen, const QImage* pattern);

    // Asks for a repaint of what a tick changed in the pattern (device pixels); the paint that
    // follows copies only the changed pieces when it is that repaint.
    void showChanged(ChangedArea&& changed);
    // Opens the window's backing store for a tick that draws straight into it, where the
    // platform keeps its pixels between paints and they read as the pattern's: `pattern` is
    // then those pixels (the image it was is let go) and endDrawing shows what the tick
    // changed. Otherwise returns false, and the pattern stays an image copied at paint.
    bool beginDrawing(QImage& pattern);
    void endDrawing(const ChangedArea& changed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage* directTarget(const QPainter& painter) const;
    void forgetStorePixels();
    void forgetReplacedStore(const QPainter& painter);
    void present(QPainter& painter, const QRegion& asked);

    QtSaver& saver_;
    const QImage* pattern_;
    // The repaints asked for since the last paint, and the pieces of the pattern they changed.
    QRegion pending_;
    std::vector<PixelRect> pendingPieces_;
    // The pixels the last paint left in the backing store, and where they are.
    const uchar* presented_ = nullptr;
    // The backing store a tick is drawing into, and the pixels of the store the pattern is
    // drawn in (none while it is an image of its own).
    QBackingStore* drawing_ = nullptr;
    const uchar* drawnIn_ = nullptr;
};

// The saver window `screener` on Qt: one window per screen, the backing image at the primary
// screen's native resolution, the timer and the cursor.
class QtSaver {
public:
    QtSaver(Module11& module, ProcessServices& process, RandomSource& random,
            std::filesystem::path settingsPath);
    ~QtSaver();
    QtSaver(const QtSaver&) = delete;
    QtSaver& operator=(const QtSaver&) = delete;

    // The load sequence, then every window shows.
    void open();
    // One timer tick: the whole pattern is drawn before the next event, then repainted.
    void tick();

    // What the windows raise.
    void click();
    void key(bool carriesText);
    void pointerAt(QPointF globalPosition);
    void pointerEntered(QPointF globalPosition);
    void lostFocus();
    void closeRequested();
    // The backing store the pattern was drawn in is gone, and its pixels with it: the pattern
    // starts again on a black image of its own.
    void patternLost();

    // Screens added, removed or resized: every screen gets its window again and the pattern
    // image the primary screen's size, cleared. The first screen to appear opens them.
    void followScreens();
    void screensChanged();

    const QImage& image() const { return image_; }
    const QtTimer& timer() const { return timer_; }
    const std::vector<std::unique_ptr<QtSaverScreen>>& windows() const { return windows_; }
    bool quitRequested() const { return screener_.quitRequested; }

private:
    void openWindows();
    void showWindows();
    void closeWindows();

    QImage image_;
    QtImageSurface surface_{image_};
    QtCursor cursor_;
    QtTimer timer_;
    screener screener_;
    std::vector<std::unique_ptr<QtSaverScreen>> windows_;
    QtSaverScreen* patternWindow_ = nullptr;
    bool screensChangePending_ = false;
    QObject screenWatch_; // ends the screen connections with the saver
};

} // namespace gyrelle
