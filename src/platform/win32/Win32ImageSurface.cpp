#include "platform/win32/Win32ImageSurface.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace gyrelle {

Win32ImageSurface::Win32ImageSurface(int width, int height, double pixelRatio)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_; // top-down: row 0 is the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB; // 0x00RRGGBB, the raster's layout
    void* bits = nullptr;
    memory_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(memory_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (memory_ == nullptr || bitmap_ == nullptr || bits == nullptr) {
        throw std::runtime_error("no memory for the saver's picture");
    }
    previous_ = SelectObject(memory_, bitmap_);
    bits_ = static_cast<std::uint32_t*>(bits);
    std::memset(bits_, 0,
                static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) *
                    sizeof(std::uint32_t));
    pixels_.emplace(bits_, width_, height_, width_, pixelRatio);
}

Win32ImageSurface::~Win32ImageSurface() {
    if (memory_ != nullptr) {
        SelectObject(memory_, previous_);
        DeleteDC(memory_);
    }
    if (bitmap_ != nullptr) {
        DeleteObject(bitmap_);
    }
}

void Win32ImageSurface::paint(HDC target, const RECT& area) const {
    GdiFlush(); // the raster wrote the bits directly
    BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, memory_,
           area.left, area.top, SRCCOPY);
}

} // namespace gyrelle
