// Thin lines with an end outside the image: the unclipped line cut to the image, on both step
// paths.
#include "raster/BothPaths.h"
#include "raster/PixelSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace gyrelle {
namespace {

constexpr int width = 61, height = 47;
constexpr int stride = width + 5; // the pixels beyond the width must stay as they were
constexpr std::uint32_t black = 0xff000000u, beyond = 0x12345678u, lit = 0xff204060u;
const Color litColor{0x20, 0x40, 0x60};
constexpr Color background{0, 0, 0}; // black

// The edges past which a line's unclipped steps fall.
enum Edge { left, top, right, bottom, edges };

// Calls visit(x, y) for each pixel of a line drawn by the rule on a canvas with no edges: every
// step along the major axis, from the pixel holding one end to the pixel holding the other, at
// the pixel holding the line at the step's centre, kept within the ends' pixels. Written out
// step by step, in the rasteriser's floating-point arithmetic so that centres lying exactly on
// a pixel boundary fall the same way, and with no clipping: the image is cut out of it after.
template <typename Visit>
void unclippedLine(double x0, double y0, double x1, double y1, Visit&& visit) {
    const auto pixel = [](double v) { return static_cast<long long>(std::floor(v)); };
    const long long px0 = pixel(x0), py0 = pixel(y0), px1 = pixel(x1), py1 = pixel(y1);
    const bool alongX = std::llabs(px1 - px0) >= std::llabs(py1 - py0);
    // Along the major axis m, the other one n.
    const double m0 = alongX ? x0 : y0, n0 = alongX ? y0 : x0;
    const double m1 = alongX ? x1 : y1, n1 = alongX ? y1 : x1;
    const long long pm0 = alongX ? px0 : py0, pm1 = alongX ? px1 : py1;
    const long long pn0 = alongX ? py0 : px0, pn1 = alongX ? py1 : px1;
    const long long steps = std::llabs(pm1 - pm0), step = pm1 < pm0 ? -1 : 1;
    const double slope = steps == 0 ? 0 : (n1 - n0) / (m1 - m0);
    const double atStart = n0 + (static_cast<double>(pm0) + 0.5 - m0) * slope;
    const double perStep = static_cast<double>(step) * slope;
    // Kept within the ends' pixels before the conversion: a line almost along its minor axis
    // holds values there far beyond any integer.
    const auto low = static_cast<double>(std::min(pn0, pn1));
    const auto high = static_cast<double>(std::max(pn0, pn1));
    for (long long k = 0; k <= steps; ++k) {
        const double n = std::floor(atStart + static_cast<double>(k) * perStep);
        const long long m = pm0 + k * step;
        const auto bounded = static_cast<long long>(std::fmin(std::fmax(n, low), high));
        if (alongX) {
            visit(m, bounded);
        } else {
            visit(bounded, m);
        }
    }
}

struct Line {
    float x0, y0, x1, y1;
};

std::string describe(std::span<const LogicalPoint> chain) {
    std::ostringstream out;
    out.precision(9);
    for (const LogicalPoint& p : chain) {
        out << (&p == chain.data() ? "" : " to ") << p.x << "," << p.y;
    }
    return out.str();
}

// The picture of a chain of lines on a black image: drawn by the surface, and cut out of the
// unclipped lines.
class Pictures {
public:
    explicit Pictures(bool avx2)
        : drawn_(stride * height), expected_(stride * height),
          surface_(drawn_.data(), width, height, stride, 1, background) {
        surface_.allowAvx2(avx2);
    }

    // Compares the two pictures of the chain, drawn a line at a time (lineTo) or in one call
    // (linesTo); counts the edges the chain's lines leave the image by while showing in it.
    testing::AssertionResult compare(std::span<const LogicalPoint> chain, bool oneCall,
                                     std::array<int, edges>& leaving) {
        reset();
        for (std::size_t i = 1; i < chain.size(); ++i) {
            cutOut(chain[i - 1], chain[i], leaving);
        }
        surface_.moveTo(chain[0].x, chain[0].y);
        if (oneCall) {
            surface_.linesTo(chain.subspan(1), litColor);
        } else {
            for (const LogicalPoint& p : chain.subspan(1)) {
                surface_.lineTo(p.x, p.y, litColor);
            }
        }
        surface_.flush();
        return differences(chain);
    }

private:
    void reset() {
        for (auto* picture : {&drawn_, &expected_}) {
            for (int y = 0; y < height; ++y) {
                std::fill_n(picture->begin() + y * stride, width, black);
                std::fill_n(picture->begin() + y * stride + width, stride - width, beyond);
            }
        }
    }

    void cutOut(LogicalPoint from, LogicalPoint to, std::array<int, edges>& leaving) {
        bool shows = false;
        std::array<bool, edges> past{};
        unclippedLine(from.x, from.y, to.x, to.y, [&](long long x, long long y) {
            past[left] = past[left] || x < 0;
            past[top] = past[top] || y < 0;
            past[right] = past[right] || x >= width;
            past[bottom] = past[bottom] || y >= height;
            if (x >= 0 && x < width && y >= 0 && y < height) {
                expected_[static_cast<std::size_t>(y * stride + x)] = lit;
                shows = true;
            }
        });
        for (int edge = 0; edge < edges; ++edge) {
            leaving[edge] += shows && past[edge] ? 1 : 0;
        }
    }

    testing::AssertionResult differences(std::span<const LogicalPoint> chain) const {
        if (drawn_ == expected_) {
            return testing::AssertionSuccess();
        }
        auto failure = testing::AssertionFailure() << describe(chain) << ":";
        int shown = 0;
        for (std::size_t i = 0; i < drawn_.size() && shown < 8; ++i) {
            if (drawn_[i] != expected_[i]) {
                failure << " (" << i % stride << "," << i / stride << ") "
                        << (drawn_[i] == black ? "left out" : "set wrongly");
                ++shown;
            }
        }
        return failure;
    }

    std::vector<std::uint32_t> drawn_, expected_;
    PixelSurface surface_;
};

constexpr float tiny = std::numeric_limits<float>::denorm_min();

// Lines that leave the image through each edge and corner, end exactly on its last column or
// row or just short of or past it, run along or graze an edge, or only pass near it.
const Line adversarial[] = {
    // Leaving through the right edge, the last column included.
    {50.5f, 20.5f, 61.0f, 20.5f},
    {50.5f, 20.5f, 61.0f, 23.0f},
    {40.2f, 10.7f, 70.3f, 30.2f},
    {55.0f, 5.0f, 60.999f, 6.0f},
    {59.5f, 30.5f, 61.5f, 30.5f},
    {60.5f, 12.5f, 62.5f, 13.5f},
    {-10.0f, 0.0f, 75.0f, 46.999f},
    // Leaving through the bottom edge, the last row included.
    {30.5f, 40.5f, 33.2f, 47.0f},
    {30.5f, 30.5f, 35.0f, 80.0f},
    {12.0f, 46.5f, 12.0f, 48.5f},
    {20.2f, 45.9f, 21.3f, 47.1f},
    {5.0f, 40.0f, 6.0f, 46.9999f},
    {0.0f, -10.0f, 60.999f, 55.0f},
    // Through the bottom right corner and the others.
    {50.5f, 36.5f, 70.5f, 56.5f},
    {58.0f, 44.0f, 64.0f, 50.0f},
    {60.5f, 46.5f, 61.5f, 47.5f},
    {10.5f, 10.5f, -10.5f, -10.5f},
    {-5.0f, 52.0f, 66.0f, -5.0f},
    {66.0f, -5.0f, -5.0f, 52.0f},
    {0.5f, 0.5f, -0.5f, -0.5f},
    // Leaving through the left and top edges.
    {10.5f, 20.5f, -0.000001f, 20.5f},
    {10.5f, 20.5f, -3.0f, 25.0f},
    {20.5f, 10.5f, 22.0f, -0.5f},
    {20.5f, 10.5f, 25.0f, -30.0f},
    // Along an edge, inside it, and just outside it.
    {-5.0f, 46.5f, 80.0f, 46.5f},
    {80.0f, 46.99f, -5.0f, 46.99f},
    {60.5f, -5.0f, 60.5f, 60.0f},
    {60.99f, 60.0f, 60.99f, -5.0f},
    {-3.0f, 47.0f, 70.0f, 47.0f},
    {61.0f, -3.0f, 61.0f, 50.0f},
    {-5.0f, 0.0f, 80.0f, 0.0f},
    {-0.01f, -5.0f, -0.01f, 60.0f},
    // Grazing an edge: crossing it at a shallow angle, or touching it and turning back.
    {-30.0f, 45.2f, 100.0f, 47.6f},
    {-30.0f, 47.6f, 100.0f, 45.2f},
    {59.2f, -30.0f, 61.9f, 90.0f},
    {61.9f, -30.0f, 59.2f, 90.0f},
    {-20.0f, 48.0f, 80.0f, 46.9f},
    {62.0f, -20.0f, 60.8f, 80.0f},
    // Across the whole image, and from far off.
    {-20.0f, 10.0f, 90.0f, 30.0f},
    {-20.5f, 60.0f, 90.5f, -20.0f},
    {-1e6f, 23.5f, 1e6f, 24.5f},
    {30.5f, 1e6f, 31.5f, -1e6f},
    {-1e6f, -1e6f, 1e6f, 1e6f},
    // Across a pixel boundary by a subnormal's width, so almost along the minor axis that the
    // slope is far beyond any integer, leaving by a corner.
    {0.0f, -0.5f, -tiny, 0.0f},
    {-tiny, 46.9999962f, tiny, 47.0f},
    {tiny, 10.2f, -tiny, 11.7f},
    // Near an edge, wholly outside.
    {-10.0f, 47.01f, 80.0f, 60.0f},
    {61.01f, -10.0f, 80.0f, 60.0f},
};

// An end near an edge, as rounding makes it hardest: on the edge, a float's hair either side
// of it, half a pixel off, or a few pixels either way; or anywhere in and around the image.
class NearEdges {
public:
    explicit NearEdges(std::uint32_t seed) : random_(seed) {}

    LogicalPoint next() {
        return {coordinate(static_cast<float>(width)), coordinate(static_cast<float>(height))};
    }
    // A point anywhere within the image.
    LogicalPoint within() {
        return {real(0, static_cast<float>(width)), real(0, static_cast<float>(height))};
    }
    // Whether an end lies within, one time in `n`.
    bool oneIn(std::size_t n) { return index(n) == 0; }

private:
    float coordinate(float size) {
        const float edge = index(2) == 0 ? 0.0f : size;
        switch (index(5)) {
        case 0:
            return edge;
        case 1:
            return std::nextafter(edge, index(2) == 0 ? -INFINITY : INFINITY);
        case 2:
            return edge + (index(2) == 0 ? -0.5f : 0.5f);
        case 3:
            return edge + real(-4, 4);
        default:
            return real(-size, 2 * size);
        }
    }
    float real(float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random_);
    }
    std::size_t index(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
    }

    std::mt19937 random_;
};

// Thin lines leaving the image, drawn with the steps one at a time or four at a time.
class ClippedThinLines : public BothPaths {};

GYRELLE_BOTH_PATHS(ClippedThinLines);

// Points within the image a chain passes through before and after a line, so that its runs
// within the image go to the steps four at a time where they are allowed.
const LogicalPoint within[] = {{30.5f, 23.5f}, {10.2f, 40.7f}, {50.9f, 3.1f}, {31.0f, 45.0f},
                               {0.5f, 0.5f},   {60.5f, 46.5f}, {5.0f, 30.0f}, {44.4f, 22.2f}};

// Each line, and each line reversed, is the part of the unclipped line within the image, on
// its own and amid a chain.
TEST_P(ClippedThinLines, AreTheUnclippedLinesCutToTheImage) {
    Pictures pictures(withAvx2());
    std::array<int, edges> leaving{};
    for (const Line& l : adversarial) {
        const LogicalPoint a{l.x0, l.y0}, b{l.x1, l.y1};
        for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
            const LogicalPoint alone[] = {from, to};
            EXPECT_TRUE(pictures.compare(alone, false, leaving));
            std::vector<LogicalPoint> chain(std::begin(within), std::end(within));
            chain.insert(chain.begin() + 5, {from, to});
            EXPECT_TRUE(pictures.compare(chain, true, leaving));
        }
    }
    for (int edge = 0; edge < edges; ++edge) {
        EXPECT_GE(leaving[edge], 10) << "edge " << edge;
    }
}

// Random lines and chains with ends near the edges, drawn a line at a time and in one call (a
// chain's runs within the image go to the vector steps, its lines across an edge do not).
TEST_P(ClippedThinLines, RandomChainsNearTheEdgesAreTheUnclippedLinesCutToTheImage) {
    Pictures pictures(withAvx2());
    std::array<int, edges> leaving{};
    NearEdges ends(2112);
    std::mt19937 lengths(5);
    for (int chainIndex = 0; chainIndex < 20000; ++chainIndex) {
        std::vector<LogicalPoint> chain(2 +
                                        std::uniform_int_distribution<std::size_t>(0, 9)(lengths));
        // Every other chain mostly within the image, as patterns run: its runs within go to
        // the steps four at a time where they are allowed.
        for (LogicalPoint& p : chain) {
            p = chainIndex % 2 == 1 && !ends.oneIn(4) ? ends.within() : ends.next();
        }
        ASSERT_TRUE(pictures.compare(chain, chainIndex % 4 < 2, leaving)) << "chain " << chainIndex;
    }
    for (int edge = 0; edge < edges; ++edge) {
        EXPECT_GE(leaving[edge], 10000) << "edge " << edge;
    }
}

} // namespace
} // namespace gyrelle
