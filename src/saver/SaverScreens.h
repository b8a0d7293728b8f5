// The saver's screens over the framebuffer port: the windows, the picture and the present.
#pragma once

#include "ports/SaverWindows.h"
#include "raster/PixelSurface.h"
#include "saver/Displays.h"
#include "saver/Screener.h"
#include "saver/ScreenerDesign.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace gyrelle {

// What the saver draws with and listens through, but for its surface, which is the screens'.
struct SaverServices {
    RandomSource& random;
    Cursor& cursor;
    ProcessServices& process;
    Timer& timer;
};

// The saver `screener` on every monitor: a window per monitor with pixels, built from the
// saver's design, the one on the layout's picture monitor (the pattern window) above the
// others and active, showing the picture; the others show the design's background.
//
// The picture is drawn straight into the pattern window's framebuffer. While the port has
// none to give (before the window's first paint, while it is not shown) it is drawn into a
// picture of the screens' own, which the framebuffer takes over once there is one; a
// framebuffer whose memory is new starts again from the background.
//
// The same on every platform: a display change keeps the pattern window (it holds the
// activation, and closing an active window would hand that to another program), moves it onto
// the new picture monitor with a new picture cleared to the background, makes every other
// window again and raises the pattern window above them, since monitors may overlap.
class SaverScreens {
public:
    SaverScreens(SaverWindows& windows, Module11& module, const SaverServices& services,
                 std::filesystem::path settingsPath, const WindowDesign& design = screenerDesign);
    ~SaverScreens();
    SaverScreens(const SaverScreens&) = delete;
    SaverScreens& operator=(const SaverScreens&) = delete;

    // Lays the monitors out, takes the pointer's baseline, runs the load sequence, then opens
    // the windows and raises the pattern window.
    void open();
    // One timer tick: the whole pattern is drawn, then what it changed is presented. Ticks
    // that come faster than the displays' refresh are presented together, at most one present
    // a refresh: each is drawn, and shown by the next present.
    void tick();
    // Monitors came, went or changed size (call once for a burst of changes).
    void displaysChanged();
    // The window needs its pixels shown again and the port cannot do it from what it has:
    // the pattern window's framebuffer gets the picture and shows all of it.
    void exposed(WindowId window);

    // The saver window, for the input the realisation forwards.
    screener& saver() { return saver_; }
    const screener& saver() const { return saver_; }
    bool isOurs(WindowId window) const;
    WindowId patternWindow() const { return patternWindow_; }
    const std::vector<WindowId>& windows() const { return windows_; }
    const DisplayLayout& layout() const { return layout_; }

private:
    // The screener's surface: the picture's, across the pixels it moves between.
    class PictureSurface;

    ScreenRect pictureArea() const;
    void openBlackWindows();
    void closeBlackWindows();
    void newPicture();
    std::optional<Framebuffer> openFramebuffer();
    bool adopt(const Framebuffer& framebuffer);
    bool presentDue() const;
    void presentAll();

    SaverWindows& port_;
    const WindowDesign& design_;
    std::uint32_t background_;
    std::unique_ptr<PictureSurface> surface_;
    screener saver_;
    std::vector<Monitor> monitors_;
    DisplayLayout layout_;
    WindowId patternWindow_ = 0;
    std::vector<WindowId> windows_; // the pattern window first
    // The picture's own pixels, while no framebuffer holds it; empty once one does.
    std::vector<std::uint32_t> ownPixels_;
    // The framebuffer pixels the picture is drawn in, null while in ownPixels_.
    const std::uint32_t* drawnIn_ = nullptr;
    bool drawing_ = false; // between beginDrawing and present
    // What the ticks since the last present changed, which the next one shows, and how many.
    std::vector<PixelRect> held_;
    int heldTicks_ = 0;
};

} // namespace gyrelle
