// One of the saver's windows on Qt, and how its flags, background and pixels are chosen.
#pragma once

#include "platform/qt/QtCopiedFramebuffer.h"
#include "ports/SaverWindows.h"
#include "saver/ScreenerDesign.h"

#include <QBackingStore>
#include <QColor>
#include <QWindow>

#include <memory>
#include <optional>
#include <span>

namespace gyrelle {

class SaverScreens;

// Whether an address lies in memory this process shares with another, such as the image an X
// server reads a window's backing store from. False when it cannot be told.
bool inSharedMemory(const void* address);

// A window's flags and background as the design has them.
Qt::WindowFlags windowFlagsOf(const WindowDesign& design);
QColor backColorOf(const WindowDesign& design);

// One of the saver's windows: a window with a backing store of its own, whose pixels are the
// framebuffer the saver's screens draw the picture in. The pattern window shows what is
// presented in it; the others show the design's background. Its input goes to the saver.
// Inside another program's window (`host`) it takes neither input nor focus, which pass to
// the window beneath.
class QtSaverWindow final : public QWindow {
public:
    QtSaverWindow(SaverScreens& screens, const WindowDesign& design, QWindow* host = nullptr);

    WindowId id() const { return reinterpret_cast<WindowId>(this); }
    // Full screen over `area` (or at `area` in the host); an empty area hides it.
    void placeOn(const ScreenRect& area);

    // The port's beginDrawing and present for this window.
    std::optional<Framebuffer> beginDrawing();
    void present(std::span<const PixelRect> rects);
    // What the window shows from.
    QBackingStore& backingStore() { return store_; }

protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool isPatternWindow() const;
    bool storeIsSized() const;
    void fitStore();
    std::optional<Framebuffer> openStore();
    Framebuffer openCopy();
    qreal screenRatio() const;
    QSize devicePixels() const;
    void showAgain();
    bool showKeptPixels();
    void paintBackground();

    SaverScreens& screens_;
    QColor background_;
    QBackingStore store_{this};
    // Where the store does not keep its pixels between paints, or they are not of the kind or
    // number the picture is drawn in, the picture lives in a copy.
    const bool copyOnly_;
    std::unique_ptr<QtCopiedFramebuffer> copy_;
    bool copying_ = false; // the last drawing was in the copy
    // The store's pixels the last drawing was given, and whether they are still those: the
    // store resized or painted by the window itself holds other pixels.
    const uchar* drawnBits_ = nullptr;
    QSize drawnSize_;
    bool replaced_ = true;
    // The store's image lies in memory shared with the X server.
    bool shared_ = false;
    // What was last presented is in the store as the saver's screens left it.
    bool shown_ = false;
};

} // namespace gyrelle
