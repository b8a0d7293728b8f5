// A window's pixels on Win32: a DIB section in a memory DC.
#pragma once

#include "platform/win32/Win32.h"

#include <cstdint>

namespace gyrelle {

// A window's pixels: a 32-bit top-down DIB section (0xffRRGGBB, row 0 the top, rows one width
// apart) in a memory DC. The core draws in the bits; WM_PAINT and the present copy from it, so
// a part of the window that was covered comes back.
class Win32Framebuffer {
public:
    Win32Framebuffer() = default;
    ~Win32Framebuffer();
    Win32Framebuffer(const Win32Framebuffer&) = delete;
    Win32Framebuffer& operator=(const Win32Framebuffer&) = delete;

    // New memory of this size, whose pixels mean nothing; false, with no pixels until the next
    // resize, where the system has no memory for it.
    bool resize(int width, int height);
    // Gives the memory back: no pixels.
    void release();

    bool hasPixels() const { return pixels_ != nullptr; }
    std::uint32_t* pixels() const { return pixels_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Copies `area` of the pixels to the same place of `target`; nothing without pixels.
    void paint(HDC target, const RECT& area) const;

private:
    HDC memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    std::uint32_t* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

} // namespace gyrelle
