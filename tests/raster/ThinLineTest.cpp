// Thin lines within the image: the lean path and the chains, against the general path.
#include "raster/ThinLine.h"
#include "raster/BothPaths.h"
#include "raster/PixelSurface.h"
#include "raster/ThinLineSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <utility>
#include <vector>

namespace gyrelle {
namespace {

using Pixels = std::vector<std::pair<int, int>>;
constexpr int width = 61, height = 47;

Pixels general(Point from, Point to) {
    Pixels out;
    thinLine(from, to, width, height, [&](int x, int y) { out.emplace_back(x, y); });
    return out;
}

// The in-image path's pixels, in its order, when the pixels holding both ends lie within
// imageWidth x imageHeight (ThinLineSteps as PixelSurface sets it up); false, having plotted
// nothing, when an end lies elsewhere (or is not a number).
template <typename Plot>
bool thinLineInside(Point from, Point to, int imageWidth, int imageHeight, Plot&& plot) {
    if (!(from.x >= 0 && from.x < imageWidth && from.y >= 0 && from.y < imageHeight && to.x >= 0 &&
          to.x < imageWidth && to.y >= 0 && to.y < imageHeight)) {
        return false;
    }
    const ThinLineSteps::Ends ends(from, to);
    const ThinLineSteps line = ends.xMajor() ? ThinLineSteps::along<true>(from, to, ends)
                                             : ThinLineSteps::along<false>(from, to, ends);
    for (int i = 0, m = line.m0; i <= line.steps; ++i, m += line.mStep) {
        const auto n = static_cast<int>(line.minorAt(i));
        if (line.xMajor) {
            plot(m, n);
        } else {
            plot(n, m);
        }
    }
    return true;
}

// Ends of the kinds where rounding decides: anywhere, on pixel boundaries or a hair off them,
// and segments that are nearly vertical, nearly horizontal or nearly diagonal, in every
// direction.
class Segments {
public:
    explicit Segments(std::uint32_t seed) : random_(seed) {}

    std::pair<Point, Point> next(int kind) {
        const Point from = end(kind);
        return {from, after(kind, from)};
    }

    // An end of the kind for a segment from `from`.
    Point after(int kind, Point from) {
        Point to = end(kind);
        const double along = real(-30, 30), across = real(-0.6, 0.6);
        const bool flip = coin();
        switch (kind % 4) {
        case 1: // nearly vertical
            to = {from.x + across, from.y + along};
            break;
        case 2: // nearly horizontal
            to = {from.x + along, from.y + across};
            break;
        case 3: // nearly diagonal, either way
            to = {from.x + along, from.y + (flip ? along : -along) + across * 0.01};
            break;
        default:
            break;
        }
        return to;
    }

private:
    Point end(int kind) {
        if (kind / 4 == 1) { // on a boundary (the image's far edges too), or a hair off it
            const double hair = std::array{0.0, 1e-9, -1e-9, 1.0 / 4096}[index(4)];
            return {std::floor(real(0, width + 1)) + hair, std::floor(real(0, height + 1)) - hair};
        }
        return {real(-0.4, width + 0.4), real(-0.4, height + 0.4)};
    }
    double real(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random_);
    }
    bool coin() { return index(2) == 1; }
    std::size_t index(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
    }

    std::mt19937 random_;
};

// Within the image the lean path plots exactly the general path's pixels, in its order.
TEST(ThinLineInside, PlotsTheGeneralPathsPixelsWhereBothEndsLieWithin) {
    Segments segments(2024);
    int compared = 0;
    int octants[8] = {};
    for (int i = 0; i < 200000; ++i) {
        const auto [from, to] = segments.next(i % 8);
        Pixels lean;
        const bool inside =
            thinLineInside(from, to, width, height, [&](int x, int y) { lean.emplace_back(x, y); });
        const bool endsWithin = from.x >= 0 && from.x < width && from.y >= 0 && from.y < height &&
                                to.x >= 0 && to.x < width && to.y >= 0 && to.y < height;
        ASSERT_EQ(inside, endsWithin) << from.x << "," << from.y << " to " << to.x << "," << to.y;
        if (!inside) {
            EXPECT_TRUE(lean.empty());
            continue;
        }
        ASSERT_EQ(lean, general(from, to))
            << from.x << "," << from.y << " to " << to.x << "," << to.y;
        ++compared;
        const double dx = to.x - from.x, dy = to.y - from.y;
        ++octants[(dx < 0 ? 4 : 0) + (dy < 0 ? 2 : 0) + (std::abs(dy) > std::abs(dx) ? 1 : 0)];
    }
    EXPECT_GT(compared, 100000);
    for (const int seen : octants) {
        EXPECT_GT(seen, 5000);
    }
}

TEST(ThinLineInside, LeavesEndsOutsideOrNotANumberToTheGeneralPath) {
    const double nan = std::nan("");
    const std::pair<Point, Point> segments[] = {
        {{-0.01, 5}, {10, 5}}, {{5, 5}, {width, 5}}, {{5, height}, {5, 4}},
        {{nan, 5}, {10, 5}},   {{5, 5}, {10, nan}},  {{1e300, 5}, {10, 5}},
    };
    for (const auto& [from, to] : segments) {
        EXPECT_FALSE(thinLineInside(from, to, width, height, [](int, int) {}));
    }
}

// The surface's picture of many thin segments, inside, across and outside the image, is the
// general path's picture.
TEST(ThinLineInside, TheSurfacesThinLinesAreTheGeneralPathsPicture) {
    std::vector<std::uint32_t> drawn(width * height, 0xff000000u);
    std::vector<std::uint32_t> expected = drawn;
    PixelSurface surface(drawn.data(), width, height, width, 1, Color{0, 0, 0});
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-20, 80);
    float x = 30, y = 20;
    surface.moveTo(x, y);
    for (int i = 0; i < 20000; ++i) {
        const float nextX = i % 3 == 0 ? coordinate(random) : x + coordinate(random) / 10 - 3;
        const float nextY = i % 3 == 0 ? coordinate(random) : y + coordinate(random) / 10 - 3;
        const Color color{i % 256, 255 - i % 256, 7};
        surface.lineTo(nextX, nextY, color);
        const std::uint32_t pixel =
            0xff000000u | std::uint32_t(i % 256) << 16 | std::uint32_t(255 - i % 256) << 8 | 7u;
        thinLine({x, y}, {nextX, nextY}, width, height,
                 [&](int px, int py) { expected[py * width + px] = pixel; });
        x = nextX;
        y = nextY;
    }
    surface.flush();
    EXPECT_TRUE(drawn == expected);
}

bool holds(const PixelRect& r, int x, int y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// Chains of lines drawn in one call, their steps one at a time or, where the processor has the
// vector instructions, four at a time.
class ThinChain : public BothPaths {};

GYRELLE_BOTH_PATHS(ThinChain);

// A chain of lines drawn in one call, in batches of any length, is the general path's picture
// across, along and outside the edges and through points that are not numbers; every take of
// the changes holds each pixel drawn since the last, in its bounds and in one of its pieces.
TEST_P(ThinChain, IsTheGeneralPathsPictureAndReportsItsPixels) {
    std::vector<std::uint32_t> drawn(width * height, 0xff000000u), expected = drawn;
    PixelSurface surface(drawn.data(), width, height, width, 1, Color{0, 0, 0});
    surface.allowAvx2(withAvx2());
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-20, 80);
    std::uniform_int_distribution<std::size_t> batchLength(0, 40);
    const Color color{200, 100, 50};
    const std::uint32_t pixel = 0xffc86432u;
    float x = 30, y = 20;
    surface.moveTo(x, y);
    for (int batch = 0; batch < 1000; ++batch) {
        std::vector<LogicalPoint> points(batchLength(random));
        Pixels since;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const bool jump = i % 5 == 0;
            const float nextX = jump ? coordinate(random) : x + coordinate(random) / 10 - 3;
            const float nextY = jump ? coordinate(random) : y + coordinate(random) / 10 - 3;
            points[i] = {batch % 97 == 0 && i == 2 ? std::nanf("") : nextX, nextY};
            if (!std::isnan(x) && !std::isnan(points[i].x)) { // a line to a NaN draws nothing
                thinLine({x, y}, {points[i].x, nextY}, width, height, [&](int px, int py) {
                    expected[static_cast<std::size_t>(py * width + px)] = pixel;
                    since.emplace_back(px, py);
                });
            }
            x = points[i].x;
            y = nextY;
        }
        surface.linesTo(points, color);
        const ChangedArea area = surface.takeChanged();
        for (const auto& [px, py] : since) {
            ASSERT_TRUE(holds(area.bounds, px, py)) << batch << ": " << px << "," << py;
            ASSERT_TRUE(std::any_of(area.pieces.begin(), area.pieces.end(),
                                    [&](const PixelRect& r) { return holds(r, px, py); }))
                << batch << ": " << px << "," << py;
        }
    }
    EXPECT_TRUE(drawn == expected);
}

// Chains of lines whose ends lie where rounding decides (on pixel boundaries and the image's
// far edges, nearly vertical, nearly horizontal or nearly diagonal, up to 60 steps long) set
// exactly the general path's pixels, a chain at a time on a black image.
TEST_P(ThinChain, SetsTheGeneralPathsPixelsWhereRoundingDecides) {
    std::vector<std::uint32_t> drawn(width * height), expected(width * height);
    PixelSurface surface(drawn.data(), width, height, width, 1, Color{0, 0, 0});
    surface.allowAvx2(withAvx2());
    const Color color{1, 2, 3};
    Segments segments(99);
    for (int chain = 0; chain < 20000; ++chain) {
        std::fill(drawn.begin(), drawn.end(), 0xff000000u);
        std::fill(expected.begin(), expected.end(), 0xff000000u);
        const int kind = chain % 8;
        auto [from, to] = segments.next(kind);
        // The ends as the surface takes them, read back from memory: GCC 12 at -O2 may otherwise
        // widen the doubles they were rounded from instead of the floats.
        std::vector<LogicalPoint> ends{{static_cast<float>(from.x), static_cast<float>(from.y)}};
        for (int i = 0; i < 1 + chain % 11; ++i, to = segments.after(kind, to)) {
            ends.push_back({static_cast<float>(to.x), static_cast<float>(to.y)});
        }
        for (std::size_t i = 1; i < ends.size(); ++i) {
            const Point a{ends[i - 1].x, ends[i - 1].y}, b{ends[i].x, ends[i].y};
            for (const auto& [x, y] : general(a, b)) {
                expected[static_cast<std::size_t>(y * width + x)] = 0xff010203u;
            }
        }
        surface.moveTo(ends[0].x, ends[0].y);
        surface.linesTo(std::span(ends).subspan(1), color);
        surface.flush();
        ASSERT_TRUE(drawn == expected) << "chain " << chain;
    }
}

} // namespace
} // namespace gyrelle
