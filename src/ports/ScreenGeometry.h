// The shapes the saver's windows are described in: screen rectangles, monitors, device pixels.
#pragma once

namespace gyrelle {

// A rectangle in the platform's screen coordinates.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool isEmpty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// A picture's size in device pixels, and its device pixels per logical pixel (the display's
// density over 96 dots per inch).
struct PictureSize {
    int width = 0;
    int height = 0;
    double pixelRatio = 1;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// One monitor as the realisation lists it: where a window covers it, and its device pixels.
struct Monitor {
    ScreenRect area;
    PictureSize pixels;
    bool primary = false;
};

// Where the pointer is, in the platform's screen coordinates.
struct PointerPosition {
    double x = 0;
    double y = 0;
    friend bool operator==(const PointerPosition&, const PointerPosition&) = default;
};

// A rectangle of device pixels; empty when width or height is not positive.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool isEmpty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

} // namespace gyrelle
