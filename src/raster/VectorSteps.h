// VectorSteps: a thin line's steps four at a time, and four lines' setups at once, in AVX2.
#pragma once

#include "ports/DrawingSurface.h"
#include "raster/Avx2.h"
#include "raster/LongLineMarks.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>

#if GYRELLE_AVX2
namespace gyrelle {

// Four steps at a time in the lanes of AVX2 registers, by the same arithmetic as minorAt, so
// the pixels are the same: the steps past the last repeat it. Four lines within the image at a
// time likewise, their setups in the lanes of registers by the same arithmetic as
// ThinLineSteps::along. Only for offsets within 32 bits (an image of fewer than 2^31 pixels),
// and only where processorHasAvx2(); called from code compiled for AVX2 too, so that it
// is inlined there.
struct VectorSteps {
    static constexpr int linesAtOnce = 4;

    template <bool XMajor>
    __attribute__((target("avx2"))) static void write(const ThinLineSteps& line,
                                                      std::uint32_t* pixels, std::ptrdiff_t stride,
                                                      std::uint32_t pixel) {
        assert(stride > 0 && stride <= std::numeric_limits<std::int32_t>::max());
        writeAlong(line, pixels, static_cast<int>(XMajor ? 1 : stride),
                   static_cast<int>(XMajor ? stride : 1), pixel);
    }

    // Draws the lines from `from` to points[next] and on, four at a time while the next four
    // points lie within map's image, and widens the bounds by their ends; returns the index of
    // the first point not drawn to, `from` the last point drawn to.
    template <typename Map>
    __attribute__((target("avx2"))) static std::size_t
    drawLines(const Map& map, std::span<const LogicalPoint> points, std::size_t next, Point& from,
              Point& low, Point& high, std::uint32_t* pixels, std::ptrdiff_t stride,
              std::uint32_t pixel, const PieceMarks& marks) {
        assert(stride > 0 && stride <= std::numeric_limits<std::int32_t>::max());
        assert(map.holds(from));
        FourEnds ends;
        if (!load(map, points, next, ends)) {
            return next;
        }
        Lines lines[2];
        int current = 0;
        setUp(from, ends, static_cast<int>(stride), lines[current]);
        for (;;) {
            widen(ends, low, high);
            const __m128d last = _mm256_extractf128_pd(ends.last2, 1);
            from = {_mm_cvtsd_f64(last), _mm_cvtsd_f64(_mm_unpackhi_pd(last, last))};
            next += linesAtOnce;
            // The next four lines are set up before these are drawn, so that the setup's chain
            // of latencies passes while these are drawn.
            const bool more = load(map, points, next, ends);
            if (more) {
                setUp(from, ends, static_cast<int>(stride), lines[current ^ 1]);
            }
            draw(lines[current], pixels, pixel, marks);
            if (!more) {
                return next;
            }
            current ^= 1;
        }
    }

private:
    // Four lines' ends in device pixels, as pairs (x, y) and by axis.
    struct FourEnds {
        __m256d first2, last2; // x0 y0 x1 y1 and x2 y2 x3 y3
        __m256d x, y;
    };

    // Four lines' setups, a lane each, and the pixels holding their ends.
    struct Lines {
        alignas(32) double atStart[4], perStep[4], nLow[4], nHigh[4];
        alignas(16) int m0[4], mStep[4], steps[4], alongY[4], x0[4], y0[4], x1[4], y1[4];
        alignas(16) int majorUnit[4], minorUnit[4];
    };

    // The four points from points[next] on, mapped as the line-at-a-time path maps them; false
    // when fewer are left or one lies outside the image.
    template <typename Map>
    __attribute__((target("avx2"))) static bool
    load(const Map& map, std::span<const LogicalPoint> points, std::size_t next, FourEnds& ends) {
        static_assert(sizeof(LogicalPoint) == 2 * sizeof(float));
        if (points.size() - next < linesAtOnce) {
            return false;
        }
        const __m256 floats = _mm256_loadu_ps(&points[next].x);
        const __m256d origin = _mm256_setr_pd(map.originX, map.originY, map.originX, map.originY);
        const __m256d scale = _mm256_setr_pd(map.scaleX, map.scaleY, map.scaleX, map.scaleY);
        ends.first2 = _mm256_mul_pd(
            _mm256_sub_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(floats)), origin), scale);
        ends.last2 = _mm256_mul_pd(
            _mm256_sub_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(floats, 1)), origin), scale);
        ends.x = _mm256_permute4x64_pd(_mm256_unpacklo_pd(ends.first2, ends.last2), 0xd8);
        ends.y = _mm256_permute4x64_pd(_mm256_unpackhi_pd(ends.first2, ends.last2), 0xd8);
        const __m256d zero = _mm256_setzero_pd();
        const __m256d within = _mm256_and_pd(
            _mm256_and_pd(_mm256_cmp_pd(ends.x, zero, _CMP_GE_OQ),
                          _mm256_cmp_pd(ends.x, _mm256_set1_pd(map.width), _CMP_LT_OQ)),
            _mm256_and_pd(_mm256_cmp_pd(ends.y, zero, _CMP_GE_OQ),
                          _mm256_cmp_pd(ends.y, _mm256_set1_pd(map.height), _CMP_LT_OQ)));
        return _mm256_movemask_pd(within) == 0xf;
    }

    // Widens the bounds by four ends: each lane the lower (or higher) of two, then of the two
    // lanes.
    __attribute__((target("avx2"))) static void widen(const FourEnds& ends, Point& low,
                                                      Point& high) {
        const __m256d lower4 = _mm256_min_pd(ends.first2, ends.last2);
        const __m256d higher4 = _mm256_max_pd(ends.first2, ends.last2);
        const __m128d lower =
            _mm_min_pd(_mm256_castpd256_pd128(lower4), _mm256_extractf128_pd(lower4, 1));
        const __m128d higher =
            _mm_max_pd(_mm256_castpd256_pd128(higher4), _mm256_extractf128_pd(higher4, 1));
        low = {std::min(low.x, _mm_cvtsd_f64(lower)),
               std::min(low.y, _mm_cvtsd_f64(_mm_unpackhi_pd(lower, lower)))};
        high = {std::max(high.x, _mm_cvtsd_f64(higher)),
                std::max(high.y, _mm_cvtsd_f64(_mm_unpackhi_pd(higher, higher)))};
    }

    // ThinLineSteps::along for the lines from `from` to the four ends and on, each in a lane.
    __attribute__((target("avx2"))) static void setUp(Point from, const FourEnds& ends, int stride,
                                                      Lines& lines) {
        const __m256d toX = ends.x, toY = ends.y;
        const __m256d fromX =
            _mm256_blend_pd(_mm256_permute4x64_pd(toX, 0x90), _mm256_set1_pd(from.x), 1);
        const __m256d fromY =
            _mm256_blend_pd(_mm256_permute4x64_pd(toY, 0x90), _mm256_set1_pd(from.y), 1);
        const __m128i x0 = _mm256_cvttpd_epi32(fromX), y0 = _mm256_cvttpd_epi32(fromY);
        const __m128i x1 = _mm256_cvttpd_epi32(toX), y1 = _mm256_cvttpd_epi32(toY);
        // Along y where the ends' pixels lie further apart in y than in x.
        const __m128i alongY = _mm_cmpgt_epi32(_mm_abs_epi32(_mm_sub_epi32(y1, y0)),
                                               _mm_abs_epi32(_mm_sub_epi32(x1, x0)));
        const __m128i m0 = _mm_blendv_epi8(x0, y0, alongY), m1 = _mm_blendv_epi8(x1, y1, alongY);
        const __m128i n0 = _mm_blendv_epi8(y0, x0, alongY), n1 = _mm_blendv_epi8(y1, x1, alongY);
        const __m128i delta = _mm_sub_epi32(m1, m0);
        const __m128i steps = _mm_abs_epi32(delta);
        const __m128i mStep = _mm_or_si128(_mm_srai_epi32(delta, 31), _mm_set1_epi32(1));
        const __m256d y = _mm256_castsi256_pd(_mm256_cvtepi32_epi64(alongY));
        const __m256d majorFrom = _mm256_blendv_pd(fromX, fromY, y);
        const __m256d minorFrom = _mm256_blendv_pd(fromY, fromX, y);
        const __m256d majorTo = _mm256_blendv_pd(toX, toY, y);
        const __m256d minorTo = _mm256_blendv_pd(toY, toX, y);
        // Within one pixel the slope is 0: the clamp then gives that pixel.
        const __m256d onePixel =
            _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm_cmpeq_epi32(steps, _mm_setzero_si128())));
        const __m256d slope =
            _mm256_andnot_pd(onePixel, _mm256_div_pd(_mm256_sub_pd(minorTo, minorFrom),
                                                     _mm256_sub_pd(majorTo, majorFrom)));
        const __m256d centre = _mm256_add_pd(_mm256_cvtepi32_pd(m0), _mm256_set1_pd(0.5));
        _mm256_store_pd(
            lines.atStart,
            _mm256_add_pd(minorFrom, _mm256_mul_pd(_mm256_sub_pd(centre, majorFrom), slope)));
        _mm256_store_pd(lines.perStep, _mm256_mul_pd(_mm256_cvtepi32_pd(mStep), slope));
        _mm256_store_pd(lines.nLow, _mm256_cvtepi32_pd(_mm_min_epi32(n0, n1)));
        _mm256_store_pd(lines.nHigh, _mm256_cvtepi32_pd(_mm_max_epi32(n0, n1)));
        const __m128i one = _mm_set1_epi32(1), row = _mm_set1_epi32(stride);
        const auto store = [](int* to, __m128i four) { std::memcpy(to, &four, sizeof four); };
        store(lines.m0, m0);
        store(lines.mStep, mStep);
        store(lines.steps, steps);
        store(lines.alongY, alongY);
        store(lines.x0, x0);
        store(lines.y0, y0);
        store(lines.x1, x1);
        store(lines.y1, y1);
        store(lines.majorUnit, _mm_blendv_epi8(one, row, alongY));
        store(lines.minorUnit, _mm_blendv_epi8(row, one, alongY));
    }

    // Marks and writes four lines set up. Most lines of a pattern take a few steps: their
    // first four steps are worked out for the four lines at once, a line in each lane, and only
    // the steps of longer lines after those a line at a time. The lines are of one colour, so
    // the order of their stores changes no pixel.
    __attribute__((target("avx2"))) static void draw(const Lines& lines, std::uint32_t* pixels,
                                                     std::uint32_t pixel, const PieceMarks& marks) {
#pragma GCC unroll 4
        for (int i = 0; i < linesAtOnce; ++i) {
            if (!marks.markBox(lines.x0[i], lines.y0[i], lines.x1[i], lines.y1[i])) {
                markLong(lineOf(lines, i), marks);
            }
        }
        writeFirstSteps(lines, pixels, pixel);
        int longer = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(
            _mm_load_si128(reinterpret_cast<const __m128i*>(lines.steps)), _mm_set1_epi32(3))));
        for (; longer != 0; longer &= longer - 1) {
            const int i = std::countr_zero(static_cast<unsigned>(longer));
            writeAlong(lineOf(lines, i), pixels, lines.majorUnit[i], lines.minorUnit[i], pixel, 4);
        }
    }

    static ThinLineSteps lineOf(const Lines& lines, int i) {
        return {lines.alongY[i] == 0, lines.m0[i],      lines.mStep[i], lines.steps[i],
                lines.atStart[i],     lines.perStep[i], lines.nLow[i],  lines.nHigh[i]};
    }

    // Steps 0 to 3 of the four lines, by writeAlong's arithmetic: a line's steps past its last
    // repeat it.
    __attribute__((target("avx2"))) static void
    writeFirstSteps(const Lines& lines, std::uint32_t* pixels, std::uint32_t pixel) {
        const auto four = [](const int* at) {
            return _mm_load_si128(reinterpret_cast<const __m128i*>(at));
        };
        const __m128i majorUnit = four(lines.majorUnit);
        const StepOffsets offsets{_mm256_load_pd(lines.perStep),
                                  _mm256_load_pd(lines.atStart),
                                  _mm256_load_pd(lines.nLow),
                                  _mm256_load_pd(lines.nHigh),
                                  _mm_mullo_epi32(four(lines.m0), majorUnit),
                                  _mm_mullo_epi32(four(lines.mStep), majorUnit),
                                  four(lines.minorUnit)};
        const __m256d last = _mm256_cvtepi32_pd(four(lines.steps));
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            storeFour(pixels, offsets.at(_mm256_min_pd(_mm256_set1_pd(k), last)), pixel);
        }
    }

    // The offsets of four steps, a step in each lane (four steps of one line, or a step of
    // each of four lines): a step's major offset, and its minor pixel by minorAt's arithmetic.
    struct StepOffsets {
        __m256d perStep, atStart, nLow, nHigh;
        __m128i start, advance, across;

        __attribute__((target("avx2"), always_inline)) __m128i at(__m256d step) const {
            const __m256d minor = _mm256_min_pd(
                nHigh, _mm256_max_pd(nLow, _mm256_add_pd(atStart, _mm256_mul_pd(step, perStep))));
            const __m128i major =
                _mm_add_epi32(start, _mm_mullo_epi32(_mm256_cvttpd_epi32(step), advance));
            // Two offsets a word: neither is negative, so each is its 32 bits.
            return _mm_add_epi32(major, _mm_mullo_epi32(_mm256_cvttpd_epi32(minor), across));
        }
    };

    // The pixel at each of four offsets, none negative.
    __attribute__((target("avx2"))) static void storeFour(std::uint32_t* pixels, __m128i offsets,
                                                          std::uint32_t pixel) {
#if defined(__x86_64__)
        // Two offsets a 64-bit word: fewer extractions than one a lane.
        const auto low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(offsets));
        const auto high = static_cast<std::uint64_t>(_mm_extract_epi64(offsets, 1));
        pixels[static_cast<std::uint32_t>(low)] = pixel;
        pixels[low >> 32] = pixel;
        pixels[static_cast<std::uint32_t>(high)] = pixel;
        pixels[high >> 32] = pixel;
#else
        pixels[static_cast<std::uint32_t>(_mm_cvtsi128_si32(offsets))] = pixel;
        pixels[static_cast<std::uint32_t>(_mm_extract_epi32(offsets, 1))] = pixel;
        pixels[static_cast<std::uint32_t>(_mm_extract_epi32(offsets, 2))] = pixel;
        pixels[static_cast<std::uint32_t>(_mm_extract_epi32(offsets, 3))] = pixel;
#endif
    }

    // A line's steps, the offset moving majorUnit a step along its major axis and minorUnit a
    // pixel along the other.
    __attribute__((target("avx2"))) static void writeAlong(const ThinLineSteps& line,
                                                           std::uint32_t* pixels, int majorUnit,
                                                           int minorUnit, std::uint32_t pixel,
                                                           int firstStep = 0) {
        // Every offset within 32 bits: the furthest is that of both axes' furthest pixels.
        assert(static_cast<std::int64_t>(std::max(line.m0, line.m0 + line.steps * line.mStep)) *
                       majorUnit +
                   static_cast<std::int64_t>(line.nHigh) * minorUnit <=
               std::numeric_limits<std::int32_t>::max());
        const StepOffsets offsets{_mm256_set1_pd(line.perStep),
                                  _mm256_set1_pd(line.atStart),
                                  _mm256_set1_pd(line.nLow),
                                  _mm256_set1_pd(line.nHigh),
                                  _mm_set1_epi32(line.m0 * majorUnit),
                                  _mm_set1_epi32(line.mStep * majorUnit),
                                  _mm_set1_epi32(minorUnit)};
        const __m256d last = _mm256_set1_pd(line.steps), four = _mm256_set1_pd(4);
        __m256d k = _mm256_add_pd(_mm256_set1_pd(firstStep), _mm256_setr_pd(0, 1, 2, 3));
        for (int i = firstStep; i <= line.steps; i += 4, k = _mm256_add_pd(k, four)) {
            storeFour(pixels, offsets.at(_mm256_min_pd(k, last)), pixel);
        }
    }
};

} // namespace gyrelle
#endif
