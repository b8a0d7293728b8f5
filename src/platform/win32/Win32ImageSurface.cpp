// Win32ImageSurface: the DIB section's making, its hand-over to the rasteriser, and its paint.
#include "platform/win32/Win32ImageSurface.h"

#include "saver/ScreenerDesign.h"

#include <algorithm>
#include <new>

namespace gyrelle {

Win32ImageSurface::Win32ImageSurface(int width, int height, double pixelRatio) {
    resize(width, height, pixelRatio);
}

Win32ImageSurface::~Win32ImageSurface() {
    release();
}

void Win32ImageSurface::resize(int width, int height, double pixelRatio) {
    release();
    width = std::max(width, 1);
    height = std::max(height, 1);
    std::uint32_t* const pixels = makePicture(width, height);
    // This runs inside the window procedure too, which no exception may leave. Without memory
    // for the picture the surface has no pixels and draws nothing, as the Qt saver's does.
    try {
        pixels_.emplace(pixels, pixels == nullptr ? 0 : width, pixels == nullptr ? 0 : height,
                        width, pixelRatio, screenerDesign.backColor);
    } catch (const std::bad_alloc&) {
        release();
        pixels_.emplace(nullptr, 0, 0, 0, pixelRatio, screenerDesign.backColor);
    }
    // Filled already: the first clear fills only what is drawn after it, and repaints nothing
    // else.
    pixels_->assumeCleared();
    pixels_->setDrawWidth(drawWidth_);
}

std::uint32_t* Win32ImageSurface::makePicture(int width, int height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down: row 0 is the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB; // 0x00RRGGBB, the raster's layout
    void* bits = nullptr;
    memory_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(memory_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (memory_ == nullptr || bitmap_ == nullptr || bits == nullptr) {
        release();
        return nullptr;
    }
    previous_ = SelectObject(memory_, bitmap_);
    auto* const pixels = static_cast<std::uint32_t*>(bits);
    // The background, as the raster's clear leaves it.
    std::fill_n(pixels, static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                colorPixel(screenerDesign.backColor));
    return pixels;
}

void Win32ImageSurface::setDrawWidth(int width) {
    drawWidth_ = width;
    pixels_->setDrawWidth(width);
}

void Win32ImageSurface::release() {
    pixels_.reset();
    if (memory_ != nullptr) {
        SelectObject(memory_, previous_);
        DeleteDC(memory_);
        memory_ = nullptr;
    }
    if (bitmap_ != nullptr) {
        DeleteObject(bitmap_);
        bitmap_ = nullptr;
    }
}

void Win32ImageSurface::paint(HDC target, const RECT& area) const {
    if (memory_ == nullptr) {
        return; // no picture: the window's own background shows
    }
    GdiFlush(); // the raster wrote the bits directly
    BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, memory_,
           area.left, area.top, SRCCOPY);
}

} // namespace gyrelle
