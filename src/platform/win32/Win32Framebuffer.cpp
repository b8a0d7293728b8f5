// A window's pixels on Win32: a DIB section in a memory DC.
#include "platform/win32/Win32Framebuffer.h"

namespace gyrelle {

// Keeps a window's pixels in memory that both the program and GDI can reach: resize makes the
// bitmap and its DC, the drawing code writes through pixels(), and paint copies to a window. Each
// resize releases the old bitmap first, so a pointer from pixels() lasts only until the next
// resize or release.
Win32Framebuffer::~Win32Framebuffer() {
    release();
}

bool Win32Framebuffer::resize(int width, int height) {
    release();
    if (width <= 0 || height <= 0) {
        return false;
    }
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down: row 0 is the top
    info.bmiHeader.biPlanes = 1;
    // Four bytes a pixel need no row padding, so rows lie exactly width pixels apart.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB; // 0x00RRGGBB, the raster's layout
    void* bits = nullptr;
    memory_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(memory_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (memory_ == nullptr || bitmap_ == nullptr || bits == nullptr) {
        release();
        return false;
    }
    previous_ = SelectObject(memory_, bitmap_);
    pixels_ = static_cast<std::uint32_t*>(bits);
    width_ = width;
    height_ = height;
    return true;
}

void Win32Framebuffer::release() {
    pixels_ = nullptr;
    width_ = height_ = 0;
    if (memory_ != nullptr) {
        if (previous_ != nullptr) {
            // A bitmap still selected into a DC cannot be deleted, so the DC's earlier one goes
            // back first.
            SelectObject(memory_, previous_);
            previous_ = nullptr;
        }
        DeleteDC(memory_);
        memory_ = nullptr;
    }
    if (bitmap_ != nullptr) {
        DeleteObject(bitmap_);
        bitmap_ = nullptr;
    }
}

void Win32Framebuffer::paint(HDC target, const RECT& area) const {
    if (pixels_ == nullptr) {
        return;
    }
    GdiFlush(); // the core wrote the bits directly
    BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, memory_,
           area.left, area.top, SRCCOPY);
}

} // namespace gyrelle
