#pragma once

#include "raster/ChangedArea.h"
#include "saver/ScreenerDesign.h"

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QWidget>

#include <vector>

class QBackingStore;
class QScreen;

namespace gyrelle {

class QtSaver;

// Whether an address lies in memory this process shares with another, such as the image an X
// server reads a window's backing store from. False when it cannot be told.
bool inSharedMemory(const void* address);

// A window's flags and background as the design has them.
Qt::WindowFlags windowFlagsOf(const WindowDesign& design);
QColor backColorOf(const WindowDesign& design);

// A borderless black full-screen window on one screen; the primary screen's shows the
// pattern. Every one forwards its input to the same saver.
class QtSaverScreen final : public QWidget {
public:
    QtSaverScreen(QtSaver& saver, QScreen& screen, const QImage* pattern);

    // Asks for a repaint of what a tick changed in the pattern (device pixels); the paint that
    // follows copies only the changed pieces when it is that repaint.
    void showChanged(ChangedArea&& changed);
    // Opens the window's backing store for a tick that draws straight into it, where the
    // platform keeps its pixels between paints and they read as the pattern's, and once the
    // window is exposed and painted: `pattern` is then those pixels (the image it was is let
    // go) and endDrawing shows what the tick changed. Otherwise returns false, and the
    // pattern stays (or becomes again) an image copied at paint.
    bool beginDrawing(QImage& pattern);
    void endDrawing(const ChangedArea& changed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool canDrawIn(const QBackingStore& store) const;
    void leaveStore(QImage& pattern);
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
    // The store's pixels when they are shared with the X server, which reads them at a flush.
    const uchar* sharedPixels_ = nullptr;
};

} // namespace gyrelle
