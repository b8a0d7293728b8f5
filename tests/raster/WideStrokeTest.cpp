// Wide strokes: the capsule's spans four rows at a time, the joined rows' picture, and the
// pieces every take reports.
#include "pattern/TickSequence.h"
#include "raster/BothPaths.h"
#include "raster/Capsule.h"
#include "raster/PixelSurface.h"
#include "raster/VectorCapsule.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace gyrelle {
namespace {

constexpr std::uint32_t black = 0xff000000u, beyond = 0x12345678u;
const std::array<Color, 3> colors{Color{255, 0, 0}, Color{0, 255, 0}, Color{40, 80, 255}};
// Every width from 2 to 17, as the saver's settings give them, and one far wider.
const std::vector<int> penWidths = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 100};

// Coordinates where rounding decides: on pixel boundaries, a hair off them, on the point where
// a wide stroke samples a pixel and a hair off that, or anywhere; within the image, near its
// edges or beyond them.
class Coordinates {
public:
    explicit Coordinates(std::uint64_t seed) : random_(seed) {}

    double along(int size) {
        const double whole = std::floor(uniform(-30, size + 30));
        switch (pick(6)) {
        case 0:
            return whole;
        case 1:
            return std::nextafter(whole, pick(2) == 0 ? -INFINITY : INFINITY);
        case 2:
            return whole + (pick(2) == 0 ? 1e-9 : -1e-9);
        case 3:
            return whole + sampleOffset;
        case 4:
            return std::nextafter(whole + sampleOffset, pick(2) == 0 ? -INFINITY : INFINITY);
        default:
            return uniform(-30, size + 30);
        }
    }
    // The next end of a chain from `from`: no further than the width (shorter than it, or
    // the same point), straight along an axis, or anywhere.
    Point next(Point from, int pen, int width, int height) {
        switch (pick(5)) {
        case 0:
            return from;
        case 1: {
            const double angle = uniform(0, 6.2832), length = uniform(0, pen);
            return {from.x + length * std::cos(angle), from.y + length * std::sin(angle)};
        }
        case 2:
            return {from.x, along(height)};
        case 3:
            return {along(width), from.y};
        default:
            return {along(width), along(height)};
        }
    }
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

private:
    double uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random_);
    }
    std::mt19937_64 random_;
};

using Spans = std::vector<std::tuple<int, int, int>>;

#if GYRELLE_AVX2
// CapsuleShape's spans row by row, as the mask path takes them.
Spans capsuleSpans(Point from, Point to, double radius, int width, int height, bool fromDisc) {
    Spans spans;
    const CapsuleShape shape(from, to, radius, width, height, fromDisc);
    for (int row = shape.firstRow; row <= shape.lastRow; ++row) {
        shape.row(row, [&](int y, int first, int last) { spans.emplace_back(y, first, last); });
    }
    return spans;
}

std::string describe(Point from, Point to, int pen, bool fromDisc) {
    std::ostringstream out;
    out.precision(17);
    out << from.x << "," << from.y << " to " << to.x << "," << to.y << " width " << pen
        << (fromDisc ? "" : " without the first disc");
    return out.str();
}

__attribute__((target("avx2"))) Spans vectorSpans(const CapsuleShape& shape) {
    Spans spans;
    VectorCapsule::rowsFour(
        shape, [&](int row, int valid, __m128i first, __m128i last)
                   __attribute__((target("avx2"))) {
                       alignas(16) std::int32_t firsts[4], lasts[4];
                       _mm_store_si128(reinterpret_cast<__m128i*>(firsts), first);
                       _mm_store_si128(reinterpret_cast<__m128i*>(lasts), last);
                       for (int i = 0; i < 4; ++i) {
                           if ((valid >> i & 1) != 0 && firsts[i] <= lasts[i]) {
                               spans.emplace_back(row + i, firsts[i], lasts[i]);
                           }
                       }
                   });
    return spans;
}
#endif

// Four rows at a time in vector registers, every stroke's spans are the capsule's row by row.
TEST(WideStroke, FourRowsAtATimeGiveTheCapsulesSpans) {
#if GYRELLE_AVX2
    if (!PixelSurface::hasAvx2()) {
        GTEST_SKIP() << "this processor has no AVX2";
    }
    constexpr int width = 97, height = 61;
    Coordinates random(20);
    for (const int pen : penWidths) {
        Point from{random.along(width), random.along(height)};
        for (int i = 0; i < 4000; ++i) {
            const Point to = random.next(from, pen, width, height);
            const bool fromDisc = random.pick(2) == 0;
            const Spans expected = capsuleSpans(from, to, pen / 2.0, width, height, fromDisc);
            const CapsuleShape shape(from, to, pen / 2.0, width, height, fromDisc);
            ASSERT_EQ(vectorSpans(shape), expected) << describe(from, to, pen, fromDisc);
            from = to;
        }
    }
#else
    GTEST_SKIP() << "this build has no AVX2 path";
#endif
}

// An image whose rows are a few pixels longer than its width: those pixels must stay as they
// were.
struct Image {
    Image(int w, int h)
        : width(w), height(h), stride(w + 5), pixels(static_cast<std::size_t>(stride * h), beyond),
          surface(pixels.data(), w, h, stride, 1, Color{0, 0, 0}) {}
    int width, height, stride;
    std::vector<std::uint32_t> pixels;
    PixelSurface surface;
};

// Draws random chains of wide strokes on both images alike: chains that continue and chains
// that start afresh, dots, colours and widths changing between them, takes and clears between.
void drawChains(std::uint64_t seed, Image& a, Image& b, int chains) {
    Coordinates random(seed);
    PixelSurface* const surfaces[] = {&a.surface, &b.surface};
    for (PixelSurface* s : surfaces) {
        s->clear();
    }
    Point at{0, 0};
    for (int round = 0; round < chains; ++round) {
        const int pen =
            penWidths[static_cast<std::size_t>(random.pick(static_cast<int>(penWidths.size())))];
        const Color color = colors[static_cast<std::size_t>(random.pick(3))];
        const bool fresh = random.pick(3) == 0;
        if (fresh) {
            at = {random.along(a.width), random.along(a.height)};
        }
        const int length = random.pick(90);
        std::vector<Point> points;
        for (int i = 0; i < length; ++i) {
            at = random.next(at, pen, a.width, a.height);
            points.push_back(at);
        }
        // Some chains go point by point, others in one call; now and then a point is not a
        // number, which draws nothing to or from it.
        std::vector<LogicalPoint> chain;
        for (const Point& p : points) {
            chain.push_back(random.pick(40) == 0
                                ? LogicalPoint{NAN, 1}
                                : LogicalPoint{static_cast<float>(p.x), static_cast<float>(p.y)});
        }
        const bool oneByOne = random.pick(3) == 0;
        const int after = random.pick(8);
        for (PixelSurface* s : surfaces) {
            s->setDrawWidth(pen);
            if (fresh) {
                s->plotPoint(static_cast<float>(points.empty() ? at.x : points[0].x),
                             static_cast<float>(points.empty() ? at.y : points[0].y), color);
            }
            if (oneByOne) {
                for (const LogicalPoint& p : chain) {
                    s->lineTo(p.x, p.y, color);
                }
            } else {
                s->linesTo(chain, color);
            }
            if (after == 0) {
                s->takeChanged();
            } else if (after == 1) {
                s->clear();
            }
        }
    }
    for (PixelSurface* s : surfaces) {
        s->flush();
    }
}

// Where the processor has AVX2 a wide stroke's rows are joined to those of the strokes before
// and written straight into the pixels; the picture is the one the capsules give one by one
// through the mask.
TEST(WideStroke, JoinedRowsGiveThePictureOfTheCapsulesOneByOne) {
    if (!PixelSurface::hasAvx2()) {
        GTEST_SKIP() << "this build or processor has no AVX2";
    }
    const struct { int width, height; } sizes[] = {{61, 47}, {130, 70}, {7, 5}};
    for (const auto& size : sizes) {
        for (std::uint64_t seed = 1; seed <= 60; ++seed) {
            Image joined(size.width, size.height), oneByOne(size.width, size.height);
            joined.surface.allowAvx2(true);
            oneByOne.surface.allowAvx2(false);
            drawChains(seed, joined, oneByOne, 40);
            ASSERT_EQ(joined.pixels, oneByOne.pixels)
                << "seed " << seed << " on " << size.width << "x" << size.height;
        }
    }
}

// Whether each pixel of the image lies in one of the pieces.
std::vector<bool> covered(const Image& image, const ChangedArea& area) {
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
void expectReported(const Image& image, const std::vector<std::uint32_t>& before,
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
        Image image(643, 359);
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
    Image image(211, 97);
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
    Image image(480, 360);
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
