#pragma once

#include "platform/win32/Win32.h"
#include "raster/PixelSurface.h"

#include <cstdint>
#include <optional>

namespace gyrelle {

// The saver's picture: a 32-bit top-down DIB section that src/raster draws into. WM_PAINT
// copies from it, so a part of the window that was covered comes back.
class Win32ImageSurface {
public:
    // `pixelRatio` device pixels per logical pixel: the monitor's DPI over 96.
    Win32ImageSurface(int width, int height, double pixelRatio);
    ~Win32ImageSurface();
    Win32ImageSurface(const Win32ImageSurface&) = delete;
    Win32ImageSurface& operator=(const Win32ImageSurface&) = delete;

    DrawingSurface& surface() { return *pixels_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The rectangles changed since the last call, flushed into the image.
    ChangedArea takeChanged() { return pixels_->takeChanged(); }
    // Copies `area` of the image to the same place of `target`.
    void paint(HDC target, const RECT& area) const;

private:
    int width_;
    int height_;
    HDC memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    std::uint32_t* bits_ = nullptr;
    std::optional<PixelSurface> pixels_;
};

} // namespace gyrelle
