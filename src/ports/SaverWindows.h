// The framebuffer port: the saver's windows and the pixels they show. The port offers windows
// and framebuffers; the core (SaverScreens) decides what they show.
#pragma once

#include "ports/ScreenGeometry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace gyrelle {

struct WindowDesign;

// A window as the port names it; 0 is none.
using WindowId = std::uintptr_t;

// A window's pixels as the core may draw in them: 32-bit 0xffRRGGBB, rows `stridePixels`
// apart, the window's size in device pixels.
struct Framebuffer {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stridePixels = 0;
    // The pixels are the ones of the last drawing, as it left them; false for new memory (the
    // first drawing, or the system replaced it), whose pixels mean nothing.
    bool kept = false;
};

class SaverWindows {
public:
    virtual ~SaverWindows() = default;

    // Every monitor, in the platform's order; where the system names no primary, none is.
    virtual std::vector<Monitor> monitors() = 0;
    // Where the pointer is now, when the platform can tell.
    virtual std::optional<PointerPosition> pointer() = 0;
    // How often the displays show a new picture, in milliseconds: a present within one of the
    // last would not be seen sooner. 60 a second where the system does not say.
    virtual double refreshMs() { return 1000.0 / 60; }

    // Opens and shows a window built from `design` covering `area`: it shows the design's
    // background until something is presented in it. Its input goes to the core.
    virtual WindowId create(const WindowDesign& design, const ScreenRect& area) = 0;
    // Moves a window to `area`; an empty area keeps it open with nothing on the screen.
    virtual void move(WindowId window, const ScreenRect& area) = 0;
    virtual void destroy(WindowId window) = 0;
    // Puts the window above every other of the saver's and makes it the active one.
    virtual void raise(WindowId window) = 0;

    // Opens the window's framebuffer for drawing; none while the window has no pixels to show
    // (before its first paint, while it is not shown, or with no memory for them).
    virtual std::optional<Framebuffer> beginDrawing(WindowId window) = 0;
    // Ends the drawing begun on the window and shows `rects` of it (device pixels) on the
    // screen; no rectangles only ends it.
    virtual void present(WindowId window, std::span<const PixelRect> rects) = 0;
};

} // namespace gyrelle
