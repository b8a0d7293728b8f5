// PixelSurface's wide strokes: the capsules' spans gathered in the coverage mask and drained per
// colour, or, where the processor has AVX2, joined row by row and written straight to the pixels.
#include "raster/PixelSurface.h"

#include "raster/Capsule.h"
#include "raster/VectorCapsule.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>

namespace gyrelle {
namespace {

// A wide stroke's spans set in the mask. The stroke's bounds are gathered here and widen the
// mask's once: widening them row by row chained every row to the last through memory.
struct MaskSpans {
    CoverageMask& mask;
    int top, bottom, left, right;
    void operator()(int y, int first, int last) {
        mask.setSpan(y, first, last);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        left = std::min(left, first);
        right = std::max(right, last);
    }
};

// The bounds of wide strokes' pixels, from their shapes rather than span by span: the rows
// that may hold pixels, and the columns within a pixel of the ends' extent plus the radius.
struct StrokeBounds {
    int top, bottom, left, right;
    void include(const CapsuleShape& shape, double radius) {
        if (shape.lastRow < shape.firstRow) {
            return;
        }
        const auto column = [&](double x) {
            return static_cast<int>(std::clamp<std::int64_t>(pixelOf(x), 0, shape.width - 1));
        };
        top = std::min(top, shape.firstRow);
        bottom = std::max(bottom, shape.lastRow);
        left = std::min(left, column(std::min(shape.ax, shape.bx) - radius - 1));
        right = std::max(right, column(std::max(shape.ax, shape.bx) + radius + 2));
    }
};

// Where the processor has AVX2, a wide stroke's spans are joined row by row to those of the
// strokes before (a run of segments covers each row with overlapping spans) and written
// straight into the pixels when they leave a gap or on flush: a row is written once for each
// time the pattern passes through it, and the mask is not needed.
struct PixelSpans {
    std::uint32_t* pixels;
    std::ptrdiff_t stride;
    int width;
    std::uint32_t pixel;
    PieceMarks marks;

#if GYRELLE_AVX2
    // A row's span (within the width), written without reading the pixels around it (a read of
    // pixels an overlapping store has just written waits for it, and one of pixels not in the cache
    // holds up the stores after it): eight at a time with the last eight ending on the span's
    // last pixel, or two fours that overlap, or three pixels that may be the same.
    __attribute__((target("avx2"))) void operator()(int y, int first, int last) {
        assert(0 <= first && first <= last && last < width);
        std::uint32_t* const row = pixels + y * stride;
        const int count = last - first + 1;
        if (count >= 8) {
            const __m256i colour = _mm256_set1_epi32(static_cast<int>(pixel));
            for (int x = first; x < last - 7; x += 8) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), colour);
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + last - 7), colour);
        } else if (count >= 4) {
            const __m128i colour = _mm_set1_epi32(static_cast<int>(pixel));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + first), colour);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + last - 3), colour);
        } else {
            row[first] = pixel;
            row[std::min(first + 1, last)] = pixel;
            row[last] = pixel;
        }
        // The pieces of the two ends, and any between.
        marks.mark(first, y);
        marks.mark(last, y);
        for (int piece = (first >> pieceShiftX) + 1; piece < last >> pieceShiftX; ++piece) {
            marks.mark(piece << pieceShiftX, y);
        }
    }
#endif
};
// The rows four at a time where the processor has AVX2 (a stroke 17 pixels wide spans some 25
// rows), compiled for it with everything it calls.
#if GYRELLE_AVX2
__attribute__((target("avx2"), flatten)) void joinCapsuleVector(const CapsuleShape& shape,
                                                                RowUnion& rows, PixelSpans& spans) {
    VectorCapsule::join(shape, rows, spans);
}

// A chain's strokes from `from` through the device points, set up and joined in one loop.
__attribute__((target("avx2"), flatten)) void
joinChainVector(std::span<const Point> points, Point from, double radius, int width, int height,
                bool fromDisc, RowUnion& rows, PixelSpans& spans, StrokeBounds& bounds) {
    for (const Point& to : points) {
        const CapsuleShape shape(from, to, radius, width, height, fromDisc);
        bounds.include(shape, radius);
        VectorCapsule::join(shape, rows, spans);
        from = to;
        fromDisc = false;
    }
}

__attribute__((target("avx2"), flatten)) void settleVector(RowUnion& rows, PixelSpans& spans) {
    rows.settle(spans);
}
#else
void joinCapsuleVector(const CapsuleShape&, RowUnion&, PixelSpans&) {}
void joinChainVector(std::span<const Point>, Point, double, int, int, bool, RowUnion&, PixelSpans&,
                     StrokeBounds&) {}
void settleVector(RowUnion&, PixelSpans&) {}
#endif

// The pixels of the mask's set bits, where the processor has AVX2: each eight of a word with
// any set are read, given the colour where set and written back, with no call per run; eight
// that reach past the width are written one by one.
#if GYRELLE_AVX2
__attribute__((target("avx2"), flatten)) void drainVector(CoverageMask& mask, std::uint32_t* pixels,
                                                          std::ptrdiff_t stride, int width,
                                                          std::uint32_t pixel, PieceMarks marks) {
    const __m256i colour = _mm256_set1_epi32(static_cast<int>(pixel));
    const __m256i lanes = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    mask.drainWords([&](int y, int word, std::uint64_t bits) __attribute__((target("avx2"))) {
        const int x0 = word << 6;
        for (int piece = 0; piece < 64 / pieceWidth; ++piece) {
            if (((bits >> (piece * pieceWidth)) & ((1u << pieceWidth) - 1)) != 0) {
                marks.mark(x0 + piece * pieceWidth, y);
            }
        }
        std::uint32_t* const at = pixels + y * stride + x0;
        for (std::uint64_t rest = bits; rest != 0;) {
            const int first = std::countr_zero(rest) & ~7;
            const auto eight = static_cast<unsigned>(rest >> first) & 0xffu;
            rest &= ~(std::uint64_t{0xff} << first);
            if (x0 + first + 8 > width) {
                for (int i = 0; i < 8; ++i) {
                    if ((eight >> i & 1) != 0) {
                        at[first + i] = pixel;
                    }
                }
                continue;
            }
            auto* const target = reinterpret_cast<__m256i*>(at + first);
            if (eight == 0xff) {
                _mm256_storeu_si256(target, colour);
                continue;
            }
            const __m256i set = _mm256_cmpeq_epi32(
                _mm256_and_si256(_mm256_set1_epi32(static_cast<int>(eight)), lanes), lanes);
            _mm256_storeu_si256(target,
                                _mm256_blendv_epi8(_mm256_loadu_si256(target), colour, set));
        }
    });
}
#else
void drainVector(CoverageMask&, std::uint32_t*, std::ptrdiff_t, int, std::uint32_t, PieceMarks) {}
#endif

} // namespace

// A chain of wide strokes as lineTo draws them one by one, with the colour's pixel, the flush
// and the bounds done once for all, where the processor has AVX2.
void PixelSurface::wideLinesTo(std::span<const LogicalPoint> points, Color color) {
    const std::uint32_t pixel = colorPixel(color);
    if (pixel != maskPixel_) {
        flush();
        maskPixel_ = pixel;
        forgetLastEnd();
    }
    rows_.make();
    PixelSpans spans{pixels_, stride_, width_, pixel, changes_.marks()};
    StrokeBounds bounds{height_, -1, width_, -1};
    const double radius = penPixels_ / 2.0;
    Point from = current_;
    // The points are mapped a batch at a time; a run of finite ones is one chain, each stroke
    // of which continues the one before.
    std::array<Point, 64> mapped;
    for (std::size_t at = 0; at < points.size();) {
        std::size_t count = 0;
        for (; at < points.size() && count < mapped.size(); ++at, ++count) {
            mapped[count] = toDevice(points[at].x, points[at].y);
            if (!isFinite(mapped[count])) {
                break;
            }
        }
        std::span<const Point> chain(mapped.data(), count);
        if (!chain.empty() && !isFinite(from)) { // no stroke to the first point
            from = chain.front();
            chain = chain.subspan(1);
        }
        if (!chain.empty()) {
            const bool continues = lastEndKnown_ && from.x == lastEnd_.x && from.y == lastEnd_.y;
            joinChainVector(chain, from, radius, width_, height_, !continues, rows_, spans, bounds);
            from = chain.back();
            lastEnd_ = from;
            lastEndKnown_ = true;
        }
        if (at < points.size() && count < mapped.size()) { // a point that is not finite
            from = toDevice(points[at].x, points[at].y);
            ++at;
        }
    }
    current_ = from;
    includeSpans(bounds.left, bounds.top, bounds.right, bounds.bottom);
}

// A stroke wider than one pixel: its capsule's spans joined into the rows where the processor
// has AVX2, set in the mask otherwise.
void PixelSurface::wideStroke(Point from, Point to, std::uint32_t pixel) {
    if (pixel != maskPixel_) {
        flush();
        maskPixel_ = pixel;
        forgetLastEnd();
    }
    // A stroke that starts where the last one of its colour and width ended leaves out the disc
    // around that point: the last one painted it, bit for bit, and a pattern's strokes all join.
    const bool continues = lastEndKnown_ && from.x == lastEnd_.x && from.y == lastEnd_.y;
    lastEnd_ = to;
    lastEndKnown_ = true;
    const CapsuleShape shape(from, to, penPixels_ / 2.0, width_, height_, !continues);
    if (avx2_) {
        rows_.make();
        PixelSpans spans{pixels_, stride_, width_, pixel, changes_.marks()};
        StrokeBounds bounds{height_, -1, width_, -1};
        bounds.include(shape, penPixels_ / 2.0);
        joinCapsuleVector(shape, rows_, spans);
        includeSpans(bounds.left, bounds.top, bounds.right, bounds.bottom);
        return;
    }
    mask_.makeBits();
    MaskSpans spans{mask_, height_, -1, width_, -1};
    for (int y = shape.firstRow; y <= shape.lastRow; ++y) {
        shape.row(y, spans);
    }
    if (spans.bottom >= 0) {
        mask_.include(spans.left, spans.top, spans.right, spans.bottom);
    }
}

void PixelSurface::settleRows() {
    if (rows_.isEmpty()) {
        return;
    }
    PixelSpans spans{pixels_, stride_, width_, maskPixel_, changes_.marks()};
    settleVector(rows_, spans); // their bounds were included as their strokes were drawn
}

void PixelSurface::includeSpans(int left, int top, int right, int bottom) {
    if (bottom >= 0) {
        changes_.include(left, top, right, bottom);
    }
}

void PixelSurface::flush() {
    settleRows();
    if (mask_.isEmpty()) {
        return;
    }
    changes_.include(mask_.left(), mask_.top(), mask_.right(), mask_.bottom());
    if (avx2_) {
        drainVector(mask_, pixels_, stride_, width_, maskPixel_, changes_.marks());
        return;
    }
    // A run lies within one mask word: at most 64 pixels, copied from a row of the colour.
    std::array<std::uint32_t, 64> colored;
    colored.fill(maskPixel_);
    mask_.drain(
        [&](int y, int x, int length) {
            std::memcpy(row(y) + x, colored.data(),
                        static_cast<std::size_t>(length) * sizeof(std::uint32_t));
        },
        [&](int y, int word, std::uint64_t bits) {
            for (int piece = 0; piece < 64 / pieceWidth; ++piece) {
                if (((bits >> (piece * pieceWidth)) & ((1u << pieceWidth) - 1)) != 0) {
                    changes_.markPixel((word << 6) + piece * pieceWidth, y);
                }
            }
        });
}

} // namespace gyrelle
