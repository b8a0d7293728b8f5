// The change tracker's promise, on which Wayland's present depends: every pixel a take's drawing
// changed lies in a piece the take reports; over seeded ticks thin and wide, adversarial wide
// chains and thin chains steeper than their major axis, on both paths.
#include "pattern/TickSequence.h"
#include "raster/BothPaths.h"
#include "raster/PixelSurface.h"
#include "raster/StrokeCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace gyrelle {
namespace {

// Whether each pixel of the image lies in one of the pieces.
std::vector<bool> covered(const PaddedImage& image, const ChangedArea& area) {
    std::vector<bool> in(static_cast<std::size_t>(image.width * image.height), false);
    for (const PixelRect& run : area.pieces) {
        for (int y = std::max(run.y, 0); y < std::min(run.y + run.height, image.height); ++y) {
            for (int x = std::max(run.x, 0); x < std::min(run.x + run.width, image.width); ++x) {
                in[static_cast<std::size_t>(y * image.width + x)] = true;
            }
        }
    }
    return in;
}

// Every pixel a take's drawing changed lies in a piece the take reports, and nothing beyond a
// row's width is written.
void expectReported(const PaddedImage& image, const std::vector<std::uint32_t>& before,
                    const ChangedArea& area, const std::string& where) {
    const std::vector<bool> in = covered(image, area);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.stride; ++x) {
            const auto at = static_cast<std::size_t>(y * image.stride + x);
            if (x >= image.width) {
                ASSERT_EQ(image.pixels[at], beyond) << x << "," << y << " " << where;
            } else if (image.pixels[at] != before[at]) {
                ASSERT_TRUE(in[static_cast<std::size_t>(y * image.width + x)])
                    << "pixel " << x << "," << y << " changed outside the pieces " << where;
            }
        }
    }
}

class ChangedPieces : public BothPaths {};

GYRELLE_BOTH_PATHS(ChangedPieces);

TEST_P(ChangedPieces, EveryChangedPixelOfASeededTickLiesInAReportedPiece) {
    for (const int pen : {1, 3, 17}) {
        PaddedImage image(643, 359);
        image.surface.allowAvx2(withAvx2());
        image.surface.setDrawWidth(pen);
        TickSequence ticks(7, defaultSettings());
        for (int tick = 0; tick < 25; ++tick) {
            const std::vector<std::uint32_t> before = image.pixels;
            ticks.tick(image.surface);
            expectReported(image, before, image.surface.takeChanged(),
                           "in tick " + std::to_string(tick) + " at width " + std::to_string(pen));
        }
    }
}

// Chains that cross the rows they covered before, run along and beyond the edges, turn back on
// themselves and stay within a pixel, at every width.
TEST_P(ChangedPieces, EveryChangedPixelOfAdversarialChainsLiesInAReportedPiece) {
    Coordinates random(99);
    PaddedImage image(211, 97);
    image.surface.allowAvx2(withAvx2());
    image.surface.clear();
    image.surface.takeChanged();
    for (int round = 0; round < 300; ++round) {
        const int pen =
            penWidths[static_cast<std::size_t>(random.pick(static_cast<int>(penWidths.size())))];
        const Color color = colors[static_cast<std::size_t>(random.pick(3))];
        image.surface.setDrawWidth(pen);
        const std::vector<std::uint32_t> before = image.pixels;
        Point at{random.along(image.width), random.along(image.height)};
        image.surface.plotPoint(static_cast<float>(at.x), static_cast<float>(at.y), color);
        const int kind = random.pick(3);
        for (int i = 0; i < 20; ++i) {
            if (kind == 0) { // zig-zag across the same rows
                at = {i % 2 == 0 ? random.along(image.width) : at.x, at.y + (i % 4 < 2 ? 3 : -3)};
            } else if (kind == 1) { // along an edge, in and out
                at = {random.along(image.width), (i % 2 == 0 ? -1.0 : 1.0) * pen / 3.0};
            } else {
                at = random.next(at, pen, image.width, image.height);
            }
            image.surface.lineTo(static_cast<float>(at.x), static_cast<float>(at.y), color);
        }
        expectReported(image, before, image.surface.takeChanged(),
                       "in round " + std::to_string(round));
        if (round % 50 == 49) {
            image.surface.clear();
            image.surface.takeChanged();
        }
    }
}

// Thin chains along a diagonal, each end at the corner of its pixel that makes the line steeper:
// the major axis is the one on which the ends' pixels lie further apart (x on a tie), but the
// slope comes from the coordinates themselves and is then steeper than 1, so a run of 16 steps
// may span 18 pixels across it and more rows or columns of pieces than a short line's box.
TEST_P(ChangedPieces, EveryChangedPixelOfChainsSteeperThanTheirAxisLiesInAReportedPiece) {
    constexpr double low = 1.0 / 64, high = 63.0 / 64; // within a pixel, exact as a float
    std::mt19937_64 random(5);
    const auto pick = [&](int first, int last) {
        return std::uniform_int_distribution<int>(first, last)(random);
    };
    PaddedImage image(480, 360);
    image.surface.allowAvx2(withAvx2());
    image.surface.clear();
    image.surface.takeChanged();
    for (int chain = 0; chain < 300; ++chain) {
        const bool alongX = chain % 2 == 0;
        int signX = pick(0, 1) == 0 ? 1 : -1, signY = pick(0, 1) == 0 ? 1 : -1;
        int x = pick(150, 330), y = pick(140, 220);
        // An end the line leaves in a positive direction sits high on its major axis's pixel
        // and low on the other's; the chain turns back at every end, so each end is both.
        const auto at = [&] {
            const double fx = (signX > 0) == alongX ? high : low;
            const double fy = (signY > 0) == alongX ? low : high;
            return LogicalPoint{static_cast<float>(x + fx), static_cast<float>(y + fy)};
        };
        const LogicalPoint start = at();
        std::vector<LogicalPoint> points;
        for (int i = 0; i < 9; ++i) {
            const int steps = pick(16, 40);
            x += signX * (alongX ? steps : steps - 1);
            y += signY * steps;
            signX = -signX;
            signY = -signY;
            points.push_back(at());
        }
        const std::vector<std::uint32_t> before = image.pixels;
        image.surface.moveTo(start.x, start.y);
        image.surface.linesTo(points, colors[static_cast<std::size_t>(chain % 3)]);
        expectReported(image, before, image.surface.takeChanged(),
                       "in chain " + std::to_string(chain));
        if (chain % 50 == 49) {
            image.surface.clear();
            image.surface.takeChanged();
        }
    }
}

} // namespace
} // namespace gyrelle
