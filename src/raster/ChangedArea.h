#pragma once

#include <cstdint>
#include <vector>

namespace gyrelle {

// A rectangle of device pixels; empty when width or height is not positive.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool isEmpty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// What changed since it was last taken: the bounding rectangle, and the touched tiles as
// rectangles, each a run of neighbouring tiles in one row of tiles, clipped to the image.
struct ChangedArea {
    PixelRect bounds;
    std::vector<PixelRect> tiles;
};

// Tracks the changed pixels of an image in square tiles, so that a thin pattern across the
// screen repaints the tiles it crossed rather than its whole bounding box.
class ChangeTracker {
public:
    static constexpr int tileShift = 6; // 64x64 device pixels: one mask word wide
    static constexpr int tileSize = 1 << tileShift;

    ChangeTracker(int width, int height);

    void markPixel(int x, int y) { tiles_[tileIndex(x >> tileShift, y >> tileShift)] = 1; }
    void markTile(int tileX, int tileY) { tiles_[tileIndex(tileX, tileY)] = 1; }
    // Widens the bounding rectangle; the caller marks the tiles.
    void include(int left, int top, int right, int bottom);
    void markAll();
    ChangedArea take();

private:
    std::size_t tileIndex(int tileX, int tileY) const {
        return static_cast<std::size_t>(tileY) * static_cast<std::size_t>(tilesAcross_) +
               static_cast<std::size_t>(tileX);
    }
    void appendRuns(int tileY, std::vector<PixelRect>& out) const;

    int width_;
    int height_;
    int tilesAcross_;
    int tilesDown_;
    std::vector<std::uint8_t> tiles_;
    int left_, top_, right_, bottom_; // inclusive; left_ > right_ when nothing changed
};

} // namespace gyrelle
