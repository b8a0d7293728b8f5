// ChangeTracker: which pieces and tiles of the picture changed since the last take.
#pragma once

#include "raster/ChangedArea.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace gyrelle {

// The pieces changes are tracked in: 16 pixels (one 64-byte cache line of 32-bit pixels) wide
// and 8 high.
constexpr int pieceShiftX = 4;
constexpr int pieceShiftY = 3;
constexpr int pieceWidth = 1 << pieceShiftX;
constexpr int pieceHeight = 1 << pieceShiftY;

// Marks of the touched pieces, for a loop that marks many pixels: a byte per piece
// (ChangeTracker's), set to the number of the current take.
struct PieceMarks {
    std::uint8_t* marks;
    std::ptrdiff_t across;
    std::uint8_t take;
    void mark(int x, int y) const {
        marks[(y >> pieceShiftY) * across + (x >> pieceShiftX)] = take;
    }
    // The rows of pieces a box of up to 17 pixels each way may span, as a short line's box.
    static constexpr int boxRows = 16 / pieceHeight + 1;
    static_assert(boxRows == 3, "a box's rows are its two ends' and the one between");
    // Marks the pieces of the box with corners (x0, y0) and (x1, y1), in either order, when it
    // spans at most two columns and boxRows rows of pieces, as a short line's box does: a few
    // fixed stores cost less than a mark per step. Returns false, having marked nothing, for a
    // larger box. The corners' own pieces give the columns, the rows being theirs and the one
    // halfway between, so no corner need be ordered.
    bool markBox(int x0, int y0, int x1, int y1) const {
        const int column0 = x0 >> pieceShiftX, column1 = x1 >> pieceShiftX;
        const int row0 = y0 >> pieceShiftY, row1 = y1 >> pieceShiftY;
        // One unsigned comparison tests the difference's magnitude.
        constexpr int rowsApart = boxRows - 1;
        if (static_cast<unsigned>(column1 - column0 + 1) > 2u ||
            static_cast<unsigned>(row1 - row0 + rowsApart) > 2u * rowsApart) {
            return false;
        }
        const auto markRow = [&](int row) {
            std::uint8_t* const at = marks + row * across;
            at[column0] = take;
            at[column1] = take;
        };
        markRow(row0);
        markRow((row0 + row1) >> 1);
        markRow(row1);
        return true;
    }
};

// Pixels [left, right) of a row.
struct FillSpan {
    int left, right;
};

// Tracks the changed pixels of an image in pieces of 16x8 pixels, each row of a piece one
// 64-byte cache line of 32-bit pixels, so that a thin pattern across the screen is copied as
// the few lines it changed rather than its tiles or its bounding box. Pieces of one row copy
// less, but their larger marks cost the running saver more than that, its caches being cold
// at every tick. Pieces 8 rather than 4 high let a short line mark its box with six stores, and
// halve what a take reads, for about a sixth more pixels copied and cleared.
//
// A piece's mark is the number of the take it was last drawn in, 0 for none since the last
// clear: a take reads the marks and writes none of them, so the marks stay in the caches for
// the next drawing, and the marks of earlier takes tell a clear what was drawn.
class ChangeTracker {
public:
    static constexpr int tileShift = 6; // 64x64 device pixels: one mask word wide
    static constexpr int tileSize = 1 << tileShift;
    static constexpr int pieceShiftX = gyrelle::pieceShiftX;
    static constexpr int pieceShiftY = gyrelle::pieceShiftY;
    static constexpr int pieceWidth = gyrelle::pieceWidth;
    static constexpr int pieceHeight = gyrelle::pieceHeight;

    ChangeTracker(int width, int height);

    void markPixel(int x, int y) {
        assert(0 <= x && x < width_ && 0 <= y && y < height_);
        marks().mark(x, y);
    }
    PieceMarks marks() { return {marks_.data(), across_, take_}; }
    // Widens the bounding rectangle by one within the image; the caller marks the pieces.
    void include(int left, int top, int right, int bottom) {
        assert(0 <= left && left <= right && right < width_);
        assert(0 <= top && top <= bottom && bottom < height_);
        left_ = std::min(left_, left);
        top_ = std::min(top_, top);
        right_ = std::max(right_, right);
        bottom_ = std::max(bottom_, bottom);
    }
    void markAll();
    // The changes since the last take, the pieces too unless `withPieces` is false (for a
    // caller that repaints tiles and copies nothing).
    ChangedArea take(bool withPieces = true);
    // Calls fill(y, height, spans) for bands of rows whose spans, the same in every row of the
    // band, cover every piece marked since the last markAll or clearDrawn, taken or not, and
    // leaves those pieces marked as changed: after a clear that fills them, they are what
    // changed. The spans may take in unmarked pieces (for a caller whose unmarked pixels are
    // those it fills with, so that filling them too changes nothing): a row of pieces that is
    // mostly marked is one span of the whole width, consecutive such rows one band; in another,
    // runs of marked pieces with at most joinGap unmarked ones between are one span.
    template <typename Fill> void clearDrawn(Fill&& fill);

    // The unmarked pieces a span of a clear may take in between two runs of marked ones: the
    // fill of a few pixels that hold the background already costs less than starting another
    // span in each of the 8 rows.
    static constexpr int joinGap = 2;

private:
    void renumberTakes();
    // Leaves a row of pieces' marked pieces unmarked and filled by a clear, their bits in
    // words_, and widens the bounds by them; returns how many pieces were marked.
    int gatherRow(int row);
    // The spans a clear fills in the row last gathered.
    std::span<const FillSpan> spansOfRow();

    int width_;
    int height_;
    std::ptrdiff_t across_;             // pieces per row of pieces
    int down_;                          // rows of pieces
    std::vector<std::uint8_t> marks_;   // the take each piece was drawn in, 0 for none
    std::vector<std::uint8_t> cleared_; // pieces filled by a clear since the last take
    std::uint8_t take_ = 1;             // the number of the coming take
    int drawnTop_, drawnBottom_;        // the rows of pieces marks_ may hold, inclusive
    bool anyCleared_ = false;           // whether cleared_ holds any
    std::vector<std::uint8_t> tileRow_; // the touched tiles of one row of tiles, while taking
    std::vector<std::uint64_t> words_;  // a row's pieces as bits, while taking or clearing
    std::size_t piecesTaken_ = 0, tilesTaken_ = 0; // the runs of the last take
    std::vector<FillSpan> spans_;                  // a row's, while clearing
    int left_, top_, right_, bottom_;              // inclusive; left_ > right_ when nothing changed
};

template <typename Fill> void ChangeTracker::clearDrawn(Fill&& fill) {
    const int top = std::min(drawnTop_, top_ >> pieceShiftY);
    const int bottom = std::max(drawnBottom_, bottom_ < 0 ? -1 : bottom_ >> pieceShiftY);
    // Whole rows of pieces one after another go as one band.
    const FillSpan wholeRow{0, width_};
    int wholeFrom = -1, wholeEnd = -1;
    const auto fillWhole = [&] {
        if (wholeFrom >= 0) {
            fill(wholeFrom, wholeEnd - wholeFrom, std::span<const FillSpan>(&wholeRow, 1));
        }
        wholeFrom = -1;
    };
    for (int row = top; row <= bottom; ++row) {
        const int marked = gatherRow(row);
        if (marked == 0) {
            fillWhole();
            continue;
        }
        const int y = row * pieceHeight;
        const int height = std::min(pieceHeight, height_ - y);
        // A fill of the whole row of pieces writes as fast as the memory takes it; filling
        // its spans one row at a time costs more per pixel, the more so when the image is
        // larger than the caches. Half the row marked is about where they break even.
        if (2 * marked >= across_) {
            wholeFrom = wholeFrom < 0 ? y : wholeFrom;
            wholeEnd = y + height;
        } else {
            fillWhole();
            fill(y, height, spansOfRow());
        }
    }
    fillWhole();
    drawnTop_ = std::numeric_limits<int>::max();
    drawnBottom_ = -1;
    anyCleared_ = true;
    take_ = 1; // no marks are left
}

} // namespace gyrelle
