// VectorCapsule: a wide stroke's capsule four rows at a time, in AVX2.
#pragma once

#include "raster/Avx2.h"
#include "raster/Capsule.h"
#include "raster/RowUnion.h"

#if GYRELLE_AVX2
#include <bit>
#include <cstdint>
#include <immintrin.h>

namespace gyrelle {

// CapsuleShape::row for four rows at a time, in the lanes of AVX2 registers: the same
// operations on the same values in the same order (the minimum and maximum with their operands
// as std::min and std::max take them, no multiplication and addition fused), so the spans are
// the same. Only where processorHasAvx2(); called from code compiled for AVX2, so that
// it is inlined there.
struct VectorCapsule {
    // Calls four(row, valid, first, last) for rows row to row + 3 of the shape's: bit i of
    // valid set where row + i is one of its rows and lo <= hi, first and last the span's ends
    // there (bounded to -1 .. width), meaningful where valid and first <= last.
    template <typename Four>
    __attribute__((target("avx2"), always_inline)) static inline void
    rowsFour(const CapsuleShape& shape, Four&& four) {
        const __m256d lanes = _mm256_set_pd(3, 2, 1, 0);
        const __m256d r2 = _mm256_set1_pd(shape.r2);
        const __m256d ax = _mm256_set1_pd(shape.ax), ay = _mm256_set1_pd(shape.ay);
        const __m256d bx = _mm256_set1_pd(shape.bx), by = _mm256_set1_pd(shape.by);
        const __m256d infinity = _mm256_set1_pd(INFINITY);
        const __m256d minusOne = _mm256_set1_pd(-1), zero = _mm256_setzero_pd();
        const __m256d width = _mm256_set1_pd(shape.width);
        const __m256d lastColumn = _mm256_set1_pd(shape.width - 1);
        const bool withFrom = shape.fromDisc || shape.isDot;
        for (int row = shape.firstRow; row <= shape.lastRow; row += 4) {
            const __m256d rows = _mm256_add_pd(_mm256_set1_pd(row), lanes);
            const __m256d ty = _mm256_sub_pd(rows, ay);
            __m256d lo = infinity, hi = _mm256_set1_pd(-INFINITY);
            if (withFrom) {
                disc(ax, ty, r2, lo, hi);
            }
            disc(bx, _mm256_sub_pd(rows, by), r2, lo, hi);
            if (!shape.isDot) {
                __m256d bandLo = _mm256_set1_pd(-INFINITY), bandHi = infinity;
                limit(shape.across, ty, bandLo, bandHi);
                limit(shape.along, ty, bandLo, bandHi);
                const __m256d inBand = _mm256_cmp_pd(bandLo, bandHi, _CMP_LE_OQ);
                lo = _mm256_blendv_pd(lo, _mm256_min_pd(_mm256_add_pd(ax, bandLo), lo), inBand);
                hi = _mm256_blendv_pd(hi, _mm256_max_pd(_mm256_add_pd(ax, bandHi), hi), inBand);
            }
            const int any = _mm256_movemask_pd(_mm256_cmp_pd(lo, hi, _CMP_LE_OQ));
            // Bounded to -1 .. width before the conversion, which changes no span's emptiness.
            const __m256d first = _mm256_min_pd(
                _mm256_max_pd(_mm256_ceil_pd(_mm256_max_pd(minusOne, lo)), zero), width);
            const __m256d last = _mm256_min_pd(
                _mm256_max_pd(_mm256_floor_pd(_mm256_min_pd(width, hi)), minusOne), lastColumn);
            const int count = shape.lastRow - row < 3 ? shape.lastRow - row + 1 : 4;
            four(row, any & ((1 << count) - 1), _mm256_cvtpd_epi32(first),
                 _mm256_cvtpd_epi32(last));
        }
    }

    // The shape's spans joined to those `rows` holds (RowUnion's rule, four rows at a time);
    // calls hand(row, first, last) for each span held that a new one cannot join, and widens
    // the rows held.
    template <typename Hand>
    __attribute__((target("avx2"), always_inline)) static inline void
    join(const CapsuleShape& shape, RowUnion& rows, Hand&& hand) {
        if (shape.lastRow < shape.firstRow) {
            return;
        }
        rows.widen(shape.firstRow, shape.lastRow);
        std::int32_t* const firsts = rows.firsts();
        std::int32_t* const lasts = rows.lasts();
        const __m128i one = _mm_set1_epi32(1), bits = _mm_setr_epi32(1, 2, 4, 8);
        rowsFour(
            shape, [&](int row, int valid, __m128i first,
                       __m128i last) __attribute__((target("avx2"), always_inline)) {
                auto* const heldFirst = reinterpret_cast<__m128i*>(firsts + row);
                auto* const heldLast = reinterpret_cast<__m128i*>(lasts + row);
                __m128i hf = _mm_loadu_si128(heldFirst), hl = _mm_loadu_si128(heldLast);
                // The rows with a span: within the shape's rows, lo <= hi and first <= last.
                const __m128i has =
                    _mm_andnot_si128(_mm_cmpgt_epi32(first, last),
                                     _mm_cmpgt_epi32(_mm_and_si128(_mm_set1_epi32(valid), bits),
                                                     _mm_setzero_si128()));
                // A gap between the span held and the new one: the one held is handed on.
                const __m128i apart = _mm_or_si128(_mm_cmpgt_epi32(first, _mm_add_epi32(hl, one)),
                                                   _mm_cmpgt_epi32(_mm_sub_epi32(hf, one), last));
                const __m128i held = _mm_cmpgt_epi32(_mm_add_epi32(hl, one), hf); // hf <= hl
                const __m128i handing = _mm_and_si128(_mm_and_si128(has, apart), held);
                const int handed = _mm_movemask_ps(_mm_castsi128_ps(handing));
                if (handed != 0) {
                    alignas(16) std::int32_t f[4], l[4];
                    _mm_store_si128(reinterpret_cast<__m128i*>(f), hf);
                    _mm_store_si128(reinterpret_cast<__m128i*>(l), hl);
                    for (int rest = handed; rest != 0; rest &= rest - 1) {
                        const int i = std::countr_zero(static_cast<unsigned>(rest));
                        hand(row + i, f[i], l[i]);
                    }
                    // The new span is held instead: blended, not read back from scalars just
                    // written, which would wait for their stores.
                    hf = _mm_blendv_epi8(hf, _mm_set1_epi32(RowUnion::noFirst), handing);
                    hl = _mm_blendv_epi8(hl, _mm_set1_epi32(RowUnion::noLast), handing);
                }
                _mm_storeu_si128(heldFirst, _mm_blendv_epi8(hf, _mm_min_epi32(hf, first), has));
                _mm_storeu_si128(heldLast, _mm_blendv_epi8(hl, _mm_max_epi32(hl, last), has));
            });
    }

private:
    // The span of the disc of radius squared r2 around x = cx, dyToRow above each row, joined
    // to [lo, hi] where it reaches the row.
    __attribute__((target("avx2"), always_inline)) static inline void
    disc(__m256d cx, __m256d dyToRow, __m256d r2, __m256d& lo, __m256d& hi) {
        const __m256d zero = _mm256_setzero_pd();
        const __m256d q = _mm256_sub_pd(r2, _mm256_mul_pd(dyToRow, dyToRow));
        const __m256d inside = _mm256_cmp_pd(q, zero, _CMP_GE_OQ);
        const __m256d half = _mm256_sqrt_pd(_mm256_max_pd(q, zero));
        lo = _mm256_blendv_pd(lo, _mm256_min_pd(_mm256_sub_pd(cx, half), lo), inside);
        hi = _mm256_blendv_pd(hi, _mm256_max_pd(_mm256_add_pd(cx, half), hi), inside);
    }

    // Slab::limit of four rows.
    __attribute__((target("avx2"), always_inline)) static inline void
    limit(const Slab& slab, __m256d ty, __m256d& lo, __m256d& hi) {
        if (slab.flat()) {
            const __m256d offset = _mm256_mul_pd(_mm256_set1_pd(slab.c()), ty);
            const __m256d outside =
                _mm256_or_pd(_mm256_cmp_pd(offset, _mm256_set1_pd(slab.low()), _CMP_LT_OQ),
                             _mm256_cmp_pd(offset, _mm256_set1_pd(slab.high()), _CMP_GT_OQ));
            lo = _mm256_blendv_pd(lo, _mm256_set1_pd(INFINITY), outside);
            return;
        }
        const __m256d shift = _mm256_mul_pd(_mm256_set1_pd(slab.perRow()), ty);
        lo = _mm256_max_pd(_mm256_sub_pd(_mm256_set1_pd(slab.first()), shift), lo);
        hi = _mm256_min_pd(_mm256_sub_pd(_mm256_set1_pd(slab.last()), shift), hi);
    }
};

} // namespace gyrelle
#endif
