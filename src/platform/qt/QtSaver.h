#pragma once

#include "pattern/ClockRandomSource.h"
#include "platform/qt/QtCursor.h"
#include "platform/qt/QtImageSurface.h"
#include "platform/qt/QtSaverScreen.h"
#include "platform/qt/QtTimer.h"
#include "platform/qt/QtXFocusWatch.h"
#include "saver/Screener.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>

#include <filesystem>
#include <memory>
#include <vector>

class QScreen;
class QWindow;

namespace gyrelle {

// The saver window `screener` on Qt: one window per screen, the pattern at the primary
// screen's native resolution (drawn in its window's backing store where the platform allows),
// the timer and the cursor.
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
    void wheel();
    void key(bool carriesText);
    void pointerAt(QPointF globalPosition);
    void pointerEntered(QPointF globalPosition);
    void lostFocus();
    void closeRequested();
    // The backing store the pattern was drawn in is gone, and its pixels with it: the pattern
    // starts again on a black image of its own.
    void patternLost();

    // Screens added, removed or resized: every screen gets its window again and the pattern a
    // black image as the saver's display step lays them out. The first screen to appear opens
    // them.
    void followScreens();
    void screensChanged();

    const QImage& image() const { return image_; }
    const QtTimer& timer() const { return timer_; }
    const std::vector<std::unique_ptr<QtSaverScreen>>& windows() const { return windows_; }
    bool quitRequested() const { return screener_.quitRequested; }

private:
    void openWindows(const QList<QScreen*>& screens, const DisplayLayout& layout);
    void showWindows();
    void closeWindows();
    void followActivation();
    void activationMovedTo(const QWindow* window);
    bool isOurs(const QWindow* window) const;
    bool isOurs(unsigned long nativeWindow) const;

    QImage image_;
    QtImageSurface surface_{image_};
    QtCursor cursor_;
    QtTimer timer_;
    screener screener_;
    std::vector<std::unique_ptr<QtSaverScreen>> windows_;
    QtSaverScreen* patternWindow_ = nullptr;
    bool screensChangePending_ = false;
    // One of the windows is active. Windows closed and opened again (a screen change) do not
    // lose it to another program: the loss counts once the new ones have had it.
    bool holdsActivation_ = false;
    QObject screenWatch_; // ends the screen and activation connections with the saver
    std::unique_ptr<QtXFocusWatch> xFocusWatch_;
};

} // namespace gyrelle
