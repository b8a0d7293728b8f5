// PixelSurface's clears: the whole buffer the first time, then only the pieces drawn since.
#include "raster/PixelSurface.h"

#include "raster/Avx2.h"

#include <algorithm>
#include <cstring>

namespace gyrelle {
namespace {

// Fills `count` pixels with `pixel` as fast as the memory takes them: on x86 by the processor's own
// string store, which writes whole cache lines without reading them first (as memset does for
// bytes); a loop of 4-byte stores ran at a sixth of its speed ("raster 1920x1080/clear").
void fillWhole(std::uint32_t* pixels, std::size_t count, std::uint32_t pixel) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("rep stosl" : "+D"(pixels), "+c"(count) : "a"(pixel) : "memory");
#else
    std::fill_n(pixels, count, pixel);
#endif
}

// Fills a span of a row's pixels with `pixel`: 16 pixels at a time, each a fixed-size fill the
// compiler writes as a few vector stores ("raster 1920x1080/1000 seeded ticks", whose clears
// fill pieces), then what is left at its end.
void fillPieces(std::uint32_t* pixels, int count, std::uint32_t pixel) {
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        std::fill_n(pixels + x, 16, pixel);
    }
    std::fill_n(pixels + x, count - x, pixel);
}

// Fills the spans in `height` rows from `pixels` on, row by row, so that the stores go up
// through the memory.
void fillSpans(std::uint32_t* pixels, std::ptrdiff_t stride, int height,
               std::span<const FillSpan> spans, std::uint32_t pixel) {
    for (int y = 0; y < height; ++y, pixels += stride) {
        for (const FillSpan& span : spans) {
            fillPieces(pixels + span.left, span.right - span.left, pixel);
        }
    }
}

#if GYRELLE_AVX2
// As fillSpans, in AVX2 stores: each span's first and last eight pixels unaligned, the rest in
// 32-byte aligned stores, so that no store crosses a cache line.
__attribute__((target("avx2"))) void fillSpansVector(std::uint32_t* pixels, std::ptrdiff_t stride,
                                                     int height, std::span<const FillSpan> spans,
                                                     std::uint32_t pixel) {
    const __m256i eight = _mm256_set1_epi32(static_cast<int>(pixel));
    for (int y = 0; y < height; ++y, pixels += stride) {
        for (const FillSpan& span : spans) {
            std::uint32_t* const first = pixels + span.left;
            std::uint32_t* const end = pixels + span.right;
            if (end - first < 8) {
                std::fill(first, end, pixel);
                continue;
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(first), eight);
            auto* at = reinterpret_cast<__m256i*>((reinterpret_cast<std::uintptr_t>(first) + 32) &
                                                  ~std::uintptr_t{31});
            auto* const last = reinterpret_cast<__m256i*>(end - 8);
            for (; at < last; ++at) {
                _mm256_store_si256(at, eight);
            }
            _mm256_storeu_si256(last, eight);
        }
    }
}
#endif
} // namespace

// Once the whole buffer has been filled, only the pixels drawn since can differ from the
// background:
// a later clear fills just their pieces, and reports just them as changed.
void PixelSurface::clear() {
    mask_.discard(); // the clear covers whatever the mask and the rows held
    rows_.discard();
    forgetLastEnd();
    if (height_ == 0) {
        return;
    }
    if (!allKnown_) {
        clearAll();
        return;
    }
    changes_.clearDrawn([&](int y, int height, std::span<const FillSpan> spans) {
        const bool whole = spans.size() == 1 && spans[0].left == 0 && spans[0].right == width_;
        if (whole && stride_ == width_) { // rows one after another in memory
            fillWhole(row(y), static_cast<std::size_t>(width_) * static_cast<std::size_t>(height),
                      background_);
            return;
        }
#if GYRELLE_AVX2
        if (avx2_) {
            fillSpansVector(row(y), stride_, height, spans, background_);
            return;
        }
#endif
        fillSpans(row(y), stride_, height, spans, background_);
    });
}

void PixelSurface::clearAll() {
    mask_.discard();
    rows_.discard();
    forgetLastEnd();
    if (height_ == 0) {
        return;
    }
    // Copying a filled row runs several times faster than filling pixel by pixel.
    std::fill_n(row(0), width_, background_);
    const auto rowBytes = static_cast<std::size_t>(width_) * sizeof(std::uint32_t);
    for (int y = 1; y < height_; ++y) {
        std::memcpy(row(y), row(0), rowBytes);
    }
    changes_.markAll();
    allKnown_ = true;
}

void PixelSurface::assumeCleared() {
    mask_.discard();
    rows_.discard();
    forgetLastEnd();
    if (height_ == 0) {
        return;
    }
    changes_.clearDrawn([](int, int, std::span<const FillSpan>) {}); // filled already
    allKnown_ = true;
}

} // namespace gyrelle
