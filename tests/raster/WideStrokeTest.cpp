// Wide strokes on the AVX2 paths: the capsule's spans four rows at a time, and the joined rows'
// picture against the capsules' one by one through the mask.
#include "raster/Capsule.h"
#include "raster/PixelSurface.h"
#include "raster/StrokeCases.h"
#include "raster/VectorCapsule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace gyrelle {
namespace {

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

// Draws random chains of wide strokes on both images alike: chains that continue and chains
// that start afresh, dots, colours and widths changing between them, takes and clears between.
void drawChains(std::uint64_t seed, PaddedImage& a, PaddedImage& b, int chains) {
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
            PaddedImage joined(size.width, size.height), oneByOne(size.width, size.height);
            joined.surface.allowAvx2(true);
            oneByOne.surface.allowAvx2(false);
            drawChains(seed, joined, oneByOne, 40);
            ASSERT_EQ(joined.pixels, oneByOne.pixels)
                << "seed " << seed << " on " << size.width << "x" << size.height;
        }
    }
}

} // namespace
} // namespace gyrelle
