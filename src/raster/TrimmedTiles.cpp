// The changed tiles cut down to the box around their touched pieces.
#include "raster/TrimmedTiles.h"

#include <algorithm>
#include <cstddef>

namespace gyrelle {
namespace {

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty = true;

    void add(const PixelRect& r) {
        if (empty) {
            *this = {r.x, r.y, r.x + r.width, r.y + r.height, false};
            return;
        }
        left = std::min(left, r.x);
        top = std::min(top, r.y);
        right = std::max(right, r.x + r.width);
        bottom = std::max(bottom, r.y + r.height);
    }
};

} // namespace

// The tiles come in rows and the pieces in the same order: a row of tiles holds the pieces
// within its height, and a run of pieces lies within one run of tiles.
std::vector<PixelRect> trimmedTiles(const ChangedArea& changed) {
    if (changed.pieces.empty()) {
        return changed.tiles;
    }
    std::vector<PixelRect> trimmed = changed.tiles;
    std::size_t piece = 0;
    for (std::size_t rowStart = 0; rowStart < trimmed.size();) {
        const PixelRect& first = changed.tiles[rowStart];
        std::size_t rowEnd = rowStart;
        while (rowEnd < trimmed.size() && changed.tiles[rowEnd].y == first.y) {
            ++rowEnd;
        }
        std::vector<Box> boxes(rowEnd - rowStart);
        for (; piece < changed.pieces.size() && changed.pieces[piece].y < first.y + first.height;
             ++piece) {
            const PixelRect& p = changed.pieces[piece];
            for (std::size_t run = rowStart; run < rowEnd; ++run) {
                const PixelRect& t = changed.tiles[run];
                if (p.x >= t.x && p.x < t.x + t.width) {
                    boxes[run - rowStart].add(p);
                    break;
                }
            }
        }
        for (std::size_t run = rowStart; run < rowEnd; ++run) {
            const Box& b = boxes[run - rowStart];
            if (!b.empty) {
                trimmed[run] = {b.left, b.top, b.right - b.left, b.bottom - b.top};
            }
        }
        rowStart = rowEnd;
    }
    return trimmed;
}

} // namespace gyrelle
