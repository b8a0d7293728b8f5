// The clears after the first: they fill just the pieces drawn since, with the background.
#include "raster/BothPaths.h"
#include "raster/PixelSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace gyrelle {
namespace {

constexpr Color black{0, 0, 0}, teal{0x12, 0x80, 0x7f};
constexpr std::uint32_t margin = 0x12345678u; // pixels of a row beyond the width
const Color green{0, 255, 0};

std::set<std::pair<int, int>> piecesOf(const ChangedArea& area) {
    std::set<std::pair<int, int>> pieces;
    for (const PixelRect& run : area.pieces) {
        for (int y = run.y; y < run.y + run.height; y += pieceHeight) {
            for (int x = run.x; x < run.x + run.width; x += pieceWidth) {
                pieces.insert({x / pieceWidth, y / pieceHeight});
            }
        }
    }
    return pieces;
}

// A later clear fills whole rows of pieces where most of a row was drawn, and the drawn pieces
// alone elsewhere; either way every pixel ends the background, whichever colour it is (the first
// clear's fill and the later one's both), nothing beyond a row's width is written,
// and only the pieces drawn since the last clear are reported as changed. Rows one after
// another in memory (the stride the width) and rows with pixels beyond the width, widths that
// end within a piece and on its edge; pieces one to four apart in a row, which a clear may fill
// as one stretch with the pieces of background between; the clear's plain stores and its AVX2
// ones.
class PartialClear : public BothPaths {};

TEST_P(PartialClear, FillsEveryDrawnPixelAndReportsOnlyTheDrawnPieces) {
    const struct {
        int width, height, extra;
        Color background;
        std::uint32_t backgroundPixel;
    } cases[] = {{300, 200, 0, black, 0xff000000u}, {300, 200, 3, black, 0xff000000u},
                 {320, 96, 0, black, 0xff000000u},  {320, 96, 5, black, 0xff000000u},
                 {17, 9, 0, black, 0xff000000u},    {300, 200, 0, teal, 0xff12807fu},
                 {320, 96, 5, teal, 0xff12807fu}};
    for (const auto& c : cases) {
        const int stride = c.width + c.extra;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(stride * c.height), margin);
        PixelSurface surface(pixels.data(), c.width, c.height, stride, 1, c.background);
        surface.allowAvx2(withAvx2());
        surface.clear(); // the first clear fills every row's width
        surface.takeChanged();
        // Rows of pieces nearly all drawn (long wide lines), one of them a piece short of whole;
        // below them, rows with a few short lines; some pieces drawn in one take, some in another.
        surface.setDrawWidth(5);
        for (float y = 2.5f; y < static_cast<float>(c.height) / 2; y += 6) {
            surface.moveTo(0, y);
            surface.lineTo(static_cast<float>(c.width) - (y < 10 ? 20.0f : 0.0f), y, green);
        }
        std::set<std::pair<int, int>> drawn = piecesOf(surface.takeChanged());
        surface.setDrawWidth(1);
        for (float y = static_cast<float>(c.height) / 2 + 3; y < static_cast<float>(c.height);
             y += 11) {
            surface.moveTo(y / 4, y);
            surface.lineTo(y / 4 + 9, y + 2, green);
        }
        for (const int column : {0, 2, 5, 9, 14}) {
            surface.plotPoint(static_cast<float>(column * pieceWidth + 3),
                              static_cast<float>(c.height - 2), green);
        }
        surface.flush();
        for (const auto& piece : piecesOf(surface.takeChanged())) {
            drawn.insert(piece);
        }

        // Whatever a drawn piece holds, the clear fills all of it: every pixel of the pieces is
        // given a colour no stroke drew.
        for (const auto& [column, row] : drawn) {
            for (int y = row * pieceHeight; y < std::min(c.height, (row + 1) * pieceHeight); ++y) {
                for (int x = column * pieceWidth; x < std::min(c.width, (column + 1) * pieceWidth);
                     ++x) {
                    pixels[static_cast<std::size_t>(y * stride + x)] = 0xff0000ffu;
                }
            }
        }
        surface.clear();
        EXPECT_EQ(piecesOf(surface.takeChanged()), drawn) << c.width << "x" << c.height;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < stride; ++x) {
                ASSERT_EQ(pixels[static_cast<std::size_t>(y * stride + x)],
                          x < c.width ? c.backgroundPixel : margin)
                    << x << "," << y << " of " << c.width << "x" << c.height << "+" << c.extra;
            }
        }
    }
}

GYRELLE_BOTH_PATHS(PartialClear);

} // namespace
} // namespace gyrelle
