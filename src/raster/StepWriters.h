#pragma once

#include "raster/Strokes.h"

#include <cstddef>
#include <cstdint>

// The processors whose vector instructions can write a line's steps four at a time: x86-64
// ones with AVX2, asked at run time. The build itself stays for the baseline processor.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define GYRELLE_VECTOR_STEPS 1
#include <immintrin.h>
#else
#define GYRELLE_VECTOR_STEPS 0
#endif

namespace gyrelle::raster {

// Writers of the steps of a line within the image (the pixels at `stride` a row), the offset
// moving one step along the major axis per step.
struct ScalarSteps {
    template <bool XMajor>
    static void write(const ThinLineSteps& line, std::uint32_t* pixels, std::ptrdiff_t stride,
                      std::uint32_t pixel) {
        // The axis that moves at every step costs no multiplication.
        const std::ptrdiff_t majorUnit = XMajor ? 1 : stride, minorUnit = XMajor ? stride : 1;
        const std::ptrdiff_t advance = line.mStep * majorUnit;
        std::ptrdiff_t at = line.m0 * majorUnit;
        for (int i = 0; i <= line.steps; ++i, at += advance) {
            pixels[at + line.minorAt(i) * minorUnit] = pixel;
        }
    }
};

#if GYRELLE_VECTOR_STEPS
// Whether this processor (and its system) runs AVX2 code.
inline bool processorHasVectorSteps() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

// Four steps at a time in the lanes of AVX2 registers, by the same arithmetic as minorAt, so
// the pixels are the same: the steps past the last repeat it. Only for offsets within 32 bits
// (an image of fewer than 2^31 pixels), and only where processorHasVectorSteps(); called from
// code compiled for AVX2 too, so that it is inlined there.
struct VectorSteps {
    template <bool XMajor>
    __attribute__((target("avx2"))) static void write(const ThinLineSteps& line,
                                                      std::uint32_t* pixels, std::ptrdiff_t stride,
                                                      std::uint32_t pixel) {
        const auto majorUnit = static_cast<int>(XMajor ? 1 : stride);
        const auto minorUnit = static_cast<int>(XMajor ? stride : 1);
        const __m256d perStep = _mm256_set1_pd(line.perStep);
        const __m256d atStart = _mm256_set1_pd(line.atStart);
        const __m256d nLow = _mm256_set1_pd(line.nLow), nHigh = _mm256_set1_pd(line.nHigh);
        const __m256d last = _mm256_set1_pd(line.steps), four = _mm256_set1_pd(4);
        const __m128i start = _mm_set1_epi32(line.m0 * majorUnit);
        const __m128i advance = _mm_set1_epi32(line.mStep * majorUnit);
        __m256d k = _mm256_setr_pd(0, 1, 2, 3);
        for (int i = 0; i <= line.steps; i += 4, k = _mm256_add_pd(k, four)) {
            const __m256d step = _mm256_min_pd(k, last);
            const __m256d minor = _mm256_min_pd(
                nHigh, _mm256_max_pd(nLow, _mm256_add_pd(atStart, _mm256_mul_pd(step, perStep))));
            const __m128i major =
                _mm_add_epi32(start, _mm_mullo_epi32(_mm256_cvttpd_epi32(step), advance));
            __m128i across = _mm256_cvttpd_epi32(minor);
            if constexpr (XMajor) {
                across = _mm_mullo_epi32(across, _mm_set1_epi32(minorUnit));
            }
            // Two offsets a word: neither is negative, so each is its 32 bits.
            const __m128i offsets = _mm_add_epi32(major, across);
            const auto low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(offsets));
            const auto high = static_cast<std::uint64_t>(_mm_extract_epi64(offsets, 1));
            pixels[static_cast<std::uint32_t>(low)] = pixel;
            pixels[low >> 32] = pixel;
            pixels[static_cast<std::uint32_t>(high)] = pixel;
            pixels[high >> 32] = pixel;
        }
    }
};
#endif

} // namespace gyrelle::raster
