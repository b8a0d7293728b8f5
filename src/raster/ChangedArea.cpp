/*
 * Turns byte flags, one per piece of the image, into merged rectangles of pieces and tiles that
 * changed. Drawing sets flags and widens the bounds; a take scans the rows of pieces within those
 * bounds, then empties them for the next round. Flags it has reported move from marks_ to drawn_,
 * which keeps what was drawn until markAll wipes it. Pieces changed by a fill alone are held apart
 * in cleared_, so they are reported without counting as drawn.
 */
#include "raster/ChangedArea.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace gyrelle {
namespace {

// Rounds up so that a partial piece or tile at the edge counts: 17 pixels with shift 4 give (17 +
// 15) >> 4 = 2. Negative sizes give 0.
int countFor(int pixels, int shift) {
    return (std::max(pixels, 0) + (1 << shift) - 1) >> shift;
}

constexpr int none = std::numeric_limits<int>::max();
constexpr int piecesPerTileX = ChangeTracker::tileSize / ChangeTracker::pieceWidth;
constexpr int piecesPerTileY = ChangeTracker::tileSize / ChangeTracker::pieceHeight;

// Calls run(first, end) for every run of non-zero bytes within marks[from..to], end past the
// run; eight bytes at a time where they are all zero, as most are.
template <typename Run> void forEachRun(const std::uint8_t* marks, int from, int to, Run&& run) {
    int x = from;
    while (x <= to) {
        std::uint64_t eight = 0;
        // The wide read happens only when all eight bytes lie within the range, so it never passes
        // `to`; the remainder goes byte by byte.
        if (x + 8 <= to + 1) {
            std::memcpy(&eight, marks + x, sizeof eight);
            if (eight == 0) {
                x += 8;
                continue;
            }
        }
        if (marks[x] == 0) {
            ++x;
            continue;
        }
        const int first = x;
        while (x <= to && marks[x] != 0) {
            ++x;
        }
        run(first, x);
    }
}

} // namespace

ChangeTracker::ChangeTracker(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      across_(countFor(width, pieceShiftX)), down_(countFor(height, pieceShiftY)),
      marks_(static_cast<std::size_t>(across_) * static_cast<std::size_t>(down_)),
      cleared_(marks_.size()), drawn_(marks_.size()),
      changedRow_(static_cast<std::size_t>(across_)), drawnTop_(none), drawnBottom_(-1),
      tileRow_(static_cast<std::size_t>(countFor(width, tileShift))), left_(none), top_(none),
      right_(-1), bottom_(-1) {}

// Leaves the bounds alone: a take sees these flags only if the tile is also included in them.
// Tiles at the edge are cut: at width 100 there are 7 pieces across, so tile 1 starts at piece 4
// and marks 3.
void ChangeTracker::markTile(int tileX, int tileY) {
    const int firstRow = tileY * piecesPerTileY;
    const int lastRow = std::min(firstRow + piecesPerTileY, down_);
    const auto first = static_cast<std::ptrdiff_t>(tileX) * piecesPerTileX;
    const std::ptrdiff_t count = std::min<std::ptrdiff_t>(piecesPerTileX, across_ - first);
    for (int row = firstRow; row < lastRow; ++row) {
        std::fill_n(pieceRow(row) + first, count, std::uint8_t{1});
    }
}

void ChangeTracker::markAll() {
    anyCleared_ = true;
    std::fill(cleared_.begin(), cleared_.end(), std::uint8_t{1});
    std::fill(marks_.begin(), marks_.end(), std::uint8_t{0});
    std::fill(drawn_.begin(), drawn_.end(), std::uint8_t{0});
    drawnTop_ = none;
    drawnBottom_ = -1;
    include(0, 0, width_ - 1, height_ - 1);
}

// Only the pieces within the bounds can be marked: the rest is neither scanned nor cleared. A
// tile is touched when any of its pieces is, so both lists come from one scan of the pieces.
ChangedArea ChangeTracker::take() {
    ChangedArea area;
    if (left_ > right_ || top_ > bottom_) {
        return area;
    }
    area.bounds = {left_, top_, right_ - left_ + 1, bottom_ - top_ + 1};
    const int firstPiece = left_ >> pieceShiftX, lastPiece = right_ >> pieceShiftX;
    const int lastRow = bottom_ >> pieceShiftY;
    const int firstTile = left_ >> tileShift, lastTile = right_ >> tileShift;
    for (int row = top_ >> pieceShiftY; row <= lastRow; ++row) {
        const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(row) * across_;
        std::uint8_t* marks = marks_.data() + offset;
        std::uint8_t* drawn = drawn_.data() + offset;
        const std::uint8_t* changed = marks;
        // The flag drops for the whole image after this take, so the bounds must already cover
        // every filled piece, as markAll's do.
        if (anyCleared_) { // what a clear filled changed too, though it was not drawn on
            std::uint8_t* cleared = cleared_.data() + offset;
            for (int x = firstPiece; x <= lastPiece; ++x) {
                changedRow_[static_cast<std::size_t>(x)] = marks[x] | cleared[x];
            }
            std::memset(cleared + firstPiece, 0,
                        static_cast<std::size_t>(lastPiece - firstPiece + 1));
            changed = changedRow_.data();
        }
        forEachRun(changed, firstPiece, lastPiece, [&](int first, int end) {
            const int left = first * pieceWidth, top = row * pieceHeight;
            area.pieces.push_back({left, top, std::min(end * pieceWidth, width_) - left,
                                   std::min(pieceHeight, height_ - top)});
            const int piecesPerTile = tileSize / pieceWidth;
            // `end` is past the run, hence end - 1: pieces 3 to 5 touch tiles 0 and 1, while a run
            // ending with piece 3 stays in tile 0.
            std::fill(tileRow_.begin() + first / piecesPerTile,
                      tileRow_.begin() + (end - 1) / piecesPerTile + 1, std::uint8_t{1});
            // Zeroing marks here cannot disturb the scan, which has already passed the run. A
            // piece that was only filled has mark 0 and so adds nothing to drawn_.
            for (int x = first; x < end; ++x) {
                drawn[x] |= marks[x];
                marks[x] = 0;
            }
        });
        // Tiles are written out after their last row of pieces, such as row 7, or at the end of
        // the bounds when that comes sooner.
        const bool lastOfTiles = ((row + 1) << pieceShiftY) % tileSize == 0 || row == lastRow;
        if (lastOfTiles) {
            const int top = (row << pieceShiftY) / tileSize * tileSize;
            forEachRun(tileRow_.data(), firstTile, lastTile, [&](int first, int end) {
                const int left = first * tileSize;
                area.tiles.push_back({left, top, std::min(end * tileSize, width_) - left,
                                      std::min(tileSize, height_ - top)});
            });
            std::fill(tileRow_.begin() + firstTile, tileRow_.begin() + lastTile + 1,
                      std::uint8_t{0});
        }
    }
    // Must come before the bounds are reset below, since top_ is still needed.
    drawnTop_ = std::min(drawnTop_, top_ >> pieceShiftY);
    drawnBottom_ = std::max(drawnBottom_, lastRow);
    anyCleared_ = false;
    left_ = top_ = none;
    right_ = bottom_ = -1;
    return area;
}

} // namespace gyrelle
