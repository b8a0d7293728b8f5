#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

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

// The saver's windows for a set of monitors.
struct DisplayLayout {
    // The monitors that get a window, as indices into the list, in its order. A monitor of no
    // size (every output off) shows nothing and gets none.
    std::vector<std::size_t> windowed;
    // The one of them whose window shows the picture: the primary (the first listed where
    // none is), unless it has no size; none then, and the other windows stay black.
    std::optional<std::size_t> pictureOn;
    // The picture, which starts again black: the primary's device pixels.
    PictureSize picture;
    friend bool operator==(const DisplayLayout&, const DisplayLayout&) = default;
};

DisplayLayout layOutDisplays(std::span<const Monitor> monitors);

} // namespace gyrelle
