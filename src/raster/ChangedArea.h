#pragma once

#include <algorithm>
#include <cstddef>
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

// What changed since it was last taken, clipped to the image: the bounding rectangle; the
// touched 64x64 tiles, each rectangle a run of neighbouring tiles in one row of tiles (what a
// window is asked to repaint); and the touched pieces of 16x4 pixels, each rectangle a run of
// neighbouring pieces in one row of pieces (what a present needs to copy: a thin pattern's
// pieces hold a fraction of the pixels of its tiles).
struct ChangedArea {
    PixelRect bounds;
    std::vector<PixelRect> tiles;
    std::vector<PixelRect> pieces;
};

// Marks of the touched pieces, for a loop that marks many pixels: a byte per piece.
struct PieceMarks {
    std::uint8_t* marks;
    std::ptrdiff_t across;
    void mark(int x, int y) const { marks[(y >> 2) * across + (x >> 4)] = 1; }
};

// Tracks the changed pixels of an image in pieces of 16x4 pixels, each row of a piece one
// 64-byte cache line of 32-bit pixels, so that a thin pattern across the screen is copied as
// the few lines it changed rather than its tiles or its bounding box.
class ChangeTracker {
public:
    static constexpr int tileShift = 6; // 64x64 device pixels: one mask word wide
    static constexpr int tileSize = 1 << tileShift;
    static constexpr int pieceShiftX = 4;
    static constexpr int pieceShiftY = 2;
    static constexpr int pieceWidth = 1 << pieceShiftX;
    static constexpr int pieceHeight = 1 << pieceShiftY;

    ChangeTracker(int width, int height);

    void markPixel(int x, int y) { marks().mark(x, y); }
    // Every piece of a tile.
    void markTile(int tileX, int tileY);
    // The pieces holding pixels first..last of row y; 0 <= first <= last < width.
    void markRun(int y, int first, int last);
    PieceMarks marks() { return {marks_.data(), across_}; }
    // Widens the bounding rectangle; the caller marks the pieces.
    void include(int left, int top, int right, int bottom) {
        left_ = std::min(left_, left);
        top_ = std::min(top_, top);
        right_ = std::max(right_, right);
        bottom_ = std::max(bottom_, bottom);
    }
    void markAll();
    ChangedArea take();

private:
    void appendTiles(int tileY, int firstTile, int lastTile, std::vector<PixelRect>& out) const;
    void appendPieces(int pieceY, int firstPiece, int lastPiece, std::vector<PixelRect>& out) const;
    std::uint8_t* pieceRow(int pieceY) {
        return marks_.data() + static_cast<std::ptrdiff_t>(pieceY) * across_;
    }

    int width_;
    int height_;
    std::ptrdiff_t across_; // pieces per row of pieces
    int down_;              // rows of pieces
    std::vector<std::uint8_t> marks_;
    std::vector<std::uint8_t> tileRow_; // the touched tiles of one row of tiles, while taking
    int left_, top_, right_, bottom_;   // inclusive; left_ > right_ when nothing changed
};

} // namespace gyrelle
