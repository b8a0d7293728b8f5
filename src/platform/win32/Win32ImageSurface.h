// Win32ImageSurface: the saver's picture as a GDI DIB section that the rasteriser draws into.
#pragma once

#include "platform/win32/Win32.h"
#include "raster/PixelSurface.h"

#include <cstdint>
#include <optional>

namespace gyrelle {

// The saver's picture: a 32-bit top-down DIB section that src/raster draws into. WM_PAINT
// copies from it, so a part of the window that was covered comes back. The screener keeps
// drawing on this one surface when a display change gives it a new picture.
class Win32ImageSurface final : public DrawingSurface {
public:
    // `pixelRatio` device pixels per logical pixel: the monitor's DPI over 96.
    Win32ImageSurface(int width, int height, double pixelRatio);
    ~Win32ImageSurface() override;
    Win32ImageSurface(const Win32ImageSurface&) = delete;
    Win32ImageSurface& operator=(const Win32ImageSurface&) = delete;

    // A new picture of this size filled with the saver's background (screenerDesign.backColor),
    // as on a fresh start; the pen keeps its width. Where the system has no memory for it there
    // is no picture until the next resize: drawing does nothing and the window shows its own
    // background. Never throws (it runs inside the
    // window procedure on a display change).
    void resize(int width, int height, double pixelRatio);
    // Whether the last resize got its picture.
    bool hasPicture() const { return memory_ != nullptr; }

    void setScale(double x1, double y1, double x2, double y2) override {
        pixels_->setScale(x1, y1, x2, y2);
    }
    void clear() override { pixels_->clear(); }
    void plotPoint(float x, float y, Color color) override { pixels_->plotPoint(x, y, color); }
    void lineTo(float x, float y, Color color) override { pixels_->lineTo(x, y, color); }
    void linesTo(std::span<const LogicalPoint> points, Color color) override {
        pixels_->linesTo(points, color);
    }
    void setDrawWidth(int width) override;

    // The rectangles changed since the last call, flushed into the image: the bounds, the
    // tiles, and with takeChanged the pieces too.
    ChangedArea takeChangedTiles() { return pixels_->takeChangedTiles(); }
    ChangedArea takeChanged() { return pixels_->takeChanged(); }
    // Copies `area` of the image to the same place of `target`.
    void paint(HDC target, const RECT& area) const;

private:
    // A DIB section filled with the background, selected into a memory DC; null, with neither,
    // when it cannot be had.
    std::uint32_t* makePicture(int width, int height);
    void release();

    HDC memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    std::optional<PixelSurface> pixels_;
    int drawWidth_ = 1;
};

} // namespace gyrelle
