// What a tick of gyrelle.scr copies to its window: every run of changed tiles cut down to the
// box around the pieces touched in it.
#include "raster/TrimmedTiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace gyrelle {
namespace {

struct Case {
    const char* what;
    ChangedArea changed;
    std::vector<PixelRect> copied;
};

// Tiles of 64x64 pixels, pieces of 16x8, as the raster reports them: runs along rows, rows
// in order.
const Case cases[] = {
    {"no pieces: the tiles", {{0, 0, 128, 64}, {{0, 0, 128, 64}}, {}}, {{0, 0, 128, 64}}},
    {"one piece: its box", {{20, 10, 4, 4}, {{0, 0, 64, 64}}, {{16, 8, 16, 8}}}, {{16, 8, 16, 8}}},
    {"pieces on several rows of pieces of one run",
     {{0, 0, 128, 64}, {{0, 0, 128, 64}}, {{16, 8, 16, 8}, {64, 16, 32, 8}, {96, 40, 16, 8}}},
     {{16, 8, 96, 40}}},
    {"two runs in a row of tiles, each its own box",
     {{0, 0, 400, 64},
      {{0, 0, 64, 64}, {256, 0, 128, 64}},
      {{0, 0, 16, 8}, {320, 0, 16, 8}, {256, 48, 16, 8}, {32, 56, 16, 8}}},
     {{0, 0, 48, 64}, {256, 0, 80, 56}}},
    {"rows of tiles apart",
     {{0, 0, 64, 200},
      {{0, 0, 64, 64}, {0, 128, 64, 64}},
      {{48, 56, 16, 8}, {0, 128, 16, 8}, {0, 136, 16, 8}}},
     {{48, 56, 16, 8}, {0, 128, 16, 16}}},
    {"a last row and column cut by the picture's edge",
     {{0, 0, 100, 70}, {{64, 64, 36, 6}}, {{64, 64, 16, 6}, {96, 64, 4, 6}}},
     {{64, 64, 36, 6}}},
};

TEST(TrimmedTiles, EachRunOfTilesIsCutToItsPieces) {
    for (const Case& c : cases) {
        EXPECT_EQ(trimmedTiles(c.changed), c.copied) << c.what;
    }
}

// What the raster may report, over a whole picture: every piece lies within one copied
// rectangle, and each copied rectangle within its run of tiles, one for each run.
TEST(TrimmedTiles, EveryPieceIsCopied) {
    ChangedArea changed{{0, 0, 1920, 1080}, {}, {}};
    for (int row = 0; row < 1080 / 64 + 1; ++row) {
        const int top = row * 64, height = row == 1080 / 64 ? 1080 - top : 64;
        for (int run = 0; run < 3; ++run) {
            changed.tiles.push_back({(row % 4 + run * 6) * 64, top, (run + 1) * 64, height});
        }
        for (int pieceRow = 0; pieceRow * 8 < height; ++pieceRow) {
            for (int run = 0; run < 3; ++run) {
                const int start = (row % 4 + run * 6) * 64 + (pieceRow * 5 + run * 16) % 48;
                changed.pieces.push_back(
                    {start, top + pieceRow * 8, 16, std::min(8, height - pieceRow * 8)});
            }
        }
    }
    const std::vector<PixelRect> copied = trimmedTiles(changed);
    ASSERT_EQ(copied.size(), changed.tiles.size());
    const auto within = [](const PixelRect& inner, const PixelRect& outer) {
        return inner.x >= outer.x && inner.y >= outer.y &&
               inner.x + inner.width <= outer.x + outer.width &&
               inner.y + inner.height <= outer.y + outer.height;
    };
    for (std::size_t i = 0; i < copied.size(); ++i) {
        EXPECT_TRUE(within(copied[i], changed.tiles[i])) << i;
    }
    for (const PixelRect& piece : changed.pieces) {
        int holders = 0;
        for (const PixelRect& r : copied) {
            holders += within(piece, r) ? 1 : 0;
        }
        EXPECT_EQ(holders, 1) << piece.x << "," << piece.y;
    }
}

} // namespace
} // namespace gyrelle
