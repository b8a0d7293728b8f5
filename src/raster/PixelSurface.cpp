#include "raster/PixelSurface.h"

#include "raster/Capsule.h"
#include "raster/LongLineMarks.h"
#include "raster/ScalarSteps.h"
#include "raster/ThinLine.h"
#include "raster/ThinLineSteps.h"
#include "raster/VectorCapsule.h"
#include "raster/VectorSteps.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>

namespace gyrelle {
namespace {

std::uint32_t toPixel(Color color) {
    const auto channel = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    return 0xff000000u | channel(color.red) << 16 | channel(color.green) << 8 | channel(color.blue);
}

constexpr std::uint32_t black = 0xff000000u;

// The device pixels per logical unit that map [from, to] onto [0, size]; 0 for a degenerate
// range, which maps every finite point onto 0.
double pixelsPerUnit(double from, double to, double size) {
    const double span = to - from;
    return span == 0 ? 0 : size / span;
}

// Fills `count` pixels black as fast as the memory takes them: on x86 by the processor's own
// string store, which writes whole cache lines without reading them first (as memset does for
// bytes); a loop of 4-byte stores ran at a sixth of its speed ("raster 1920x1080/clear").
void fillBlack(std::uint32_t* pixels, std::size_t count) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("rep stosl" : "+D"(pixels), "+c"(count) : "a"(black) : "memory");
#else
    std::fill_n(pixels, count, black);
#endif
}

// Fills a span of a row's pixels black: 16 pixels at a time, each a fixed-size fill the
// compiler writes as a few vector stores ("raster 1920x1080/1000 seeded ticks", whose clears
// fill pieces), then what is left at its end.
void fillPieces(std::uint32_t* pixels, int count) {
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        std::fill_n(pixels + x, 16, black);
    }
    std::fill_n(pixels + x, count - x, black);
}

// Fills the spans in `height` rows from `pixels` on, row by row, so that the stores go up
// through the memory.
void fillSpans(std::uint32_t* pixels, std::ptrdiff_t stride, int height,
               std::span<const FillSpan> spans) {
    for (int y = 0; y < height; ++y, pixels += stride) {
        for (const FillSpan& span : spans) {
            fillPieces(pixels + span.left, span.right - span.left);
        }
    }
}

#if GYRELLE_VECTOR_STEPS
// As fillSpans, in AVX2 stores: each span's first and last eight pixels unaligned, the rest in
// 32-byte aligned stores, so that no store crosses a cache line.
__attribute__((target("avx2"))) void fillSpansVector(std::uint32_t* pixels, std::ptrdiff_t stride,
                                                     int height, std::span<const FillSpan> spans) {
    const __m256i eight = _mm256_set1_epi32(static_cast<int>(black));
    for (int y = 0; y < height; ++y, pixels += stride) {
        for (const FillSpan& span : spans) {
            std::uint32_t* const first = pixels + span.left;
            std::uint32_t* const end = pixels + span.right;
            if (end - first < 8) {
                std::fill(first, end, black);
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

// Far outside the image nothing shows; bounding keeps the pixel arithmetic in range.
constexpr double farAway = 1e6;

bool isFinite(Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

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

// The rows four at a time where the processor has AVX2 (a stroke 17 pixels wide spans some 25
// rows), compiled for it with everything it calls.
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

#if GYRELLE_VECTOR_STEPS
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

#if GYRELLE_VECTOR_STEPS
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
#if GYRELLE_VECTOR_STEPS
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

PixelSurface::PixelSurface(std::uint32_t* pixels, int width, int height,
                           std::ptrdiff_t stridePixels, double pixelRatio)
    : pixels_(pixels), width_(pixels == nullptr ? 0 : std::max(width, 0)),
      height_(pixels == nullptr ? 0 : std::max(height, 0)), stride_(stridePixels),
      ratio_(std::isfinite(pixelRatio) && pixelRatio > 0 ? pixelRatio : 1),
      map_{0, 0, ratio_, ratio_, static_cast<double>(width_), static_cast<double>(height_)},
      mask_(width_, height_), rows_(height_), changes_(width_, height_) {
    allowVectorSteps(true);
}

void PixelSurface::allowVectorSteps(bool allowed) {
    const std::int64_t extent = static_cast<std::int64_t>(height_ - 1) * stride_ + width_;
    vectorSteps_ = allowed && hasVectorSteps() && stride_ > 0 &&
                   extent <= std::numeric_limits<std::int32_t>::max();
}

bool PixelSurface::hasVectorSteps() {
#if GYRELLE_VECTOR_STEPS
    static const bool has = processorHasVectorSteps();
    return has;
#else
    return false;
#endif
}

void PixelSurface::setScale(double x1, double y1, double x2, double y2) {
    flush();
    // A multiplication per point rather than a division: the divisions held up every segment.
    map_.originX = x1;
    map_.originY = y1;
    map_.scaleX = pixelsPerUnit(x1, x2, width_);
    map_.scaleY = pixelsPerUnit(y1, y2, height_);
}

// Once the whole buffer has been filled, only the pixels drawn since can differ from black:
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
            fillBlack(row(y), static_cast<std::size_t>(width_) * static_cast<std::size_t>(height));
            return;
        }
#if GYRELLE_VECTOR_STEPS
        if (vectorSteps_) {
            fillSpansVector(row(y), stride_, height, spans);
            return;
        }
#endif
        fillSpans(row(y), stride_, height, spans);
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
    std::fill_n(row(0), width_, black);
    const auto rowBytes = static_cast<std::size_t>(width_) * sizeof(std::uint32_t);
    for (int y = 1; y < height_; ++y) {
        std::memcpy(row(y), row(0), rowBytes);
    }
    changes_.markAll();
    allKnown_ = true;
}

void PixelSurface::assumeBlack() {
    mask_.discard();
    rows_.discard();
    forgetLastEnd();
    if (height_ == 0) {
        return;
    }
    changes_.clearDrawn([](int, int, std::span<const FillSpan>) {}); // black already
    allKnown_ = true;
}

void PixelSurface::plotPoint(float x, float y, Color color) {
    current_ = toDevice(x, y);
    stroke(current_, current_, color);
}

void PixelSurface::lineTo(float x, float y, Color color) {
    if (penPixels_ == 1) {
        const LogicalPoint to{x, y};
        thinLinesTo({&to, 1}, color);
        return;
    }
    const Point to = toDevice(x, y);
    stroke(current_, to, color);
    current_ = to;
}

void PixelSurface::linesTo(std::span<const LogicalPoint> points, Color color) {
    if (penPixels_ == 1) {
        thinLinesTo(points, color);
        return;
    }
    if (vectorSteps_ && width_ > 0 && height_ > 0) {
        wideLinesTo(points, color);
        return;
    }
    DrawingSurface::linesTo(points, color);
}

// A chain of wide strokes as lineTo draws them one by one, with the colour's pixel, the flush
// and the bounds done once for all, where the processor has AVX2.
void PixelSurface::wideLinesTo(std::span<const LogicalPoint> points, Color color) {
    const std::uint32_t pixel = toPixel(color);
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

void PixelSurface::usePen(Color color) {
    if (!(color == lastColor_)) {
        lastColor_ = color;
        lastPixel_ = toPixel(color);
    }
}

void PixelSurface::setDrawWidth(int width) {
    flush();
    forgetLastEnd();
    const double pixels = std::round(std::max(width, 1) * ratio_);
    penPixels_ = static_cast<int>(std::clamp(pixels, 1.0, 1e4));
}

void PixelSurface::moveTo(float x, float y) {
    current_ = toDevice(x, y);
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
    if (vectorSteps_) {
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

ChangedArea PixelSurface::takeChanged() {
    flush();
    return changes_.take();
}

ChangedArea PixelSurface::takeChangedTiles() {
    flush();
    return changes_.take(false);
}

Point PixelSurface::DeviceMap::operator()(float x, float y) const {
    const Point device{(x - originX) * scaleX, (y - originY) * scaleY};
    // Written so that a NaN stays one, as std::clamp does.
    const auto bounded = [](double v) {
        const double above = -farAway > v ? -farAway : v;
        return farAway < above ? farAway : above;
    };
    return {bounded(device.x), bounded(device.y)};
}

void PixelSurface::stroke(Point from, Point to, Color color) {
    if (width_ == 0 || height_ == 0 || !isFinite(from) || !isFinite(to)) {
        return;
    }
    const std::uint32_t pixel = toPixel(color);
    if (penPixels_ == 1) {
        thinStroke(from, to, pixel);
        return;
    }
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
    if (vectorSteps_) {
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

// What the lines of a chain within the image read and widen: copied into locals for the loop
// that draws them.
struct PixelSurface::ThinRun {
    std::uint32_t* pixels;
    std::ptrdiff_t stride;
    std::uint32_t pixel;
    PieceMarks marks;
    // The bounds of the ends drawn to, in device pixels: kept as the points are, they take no
    // integer register from the loop ("raster 1920x1080/1000 seeded ticks").
    Point low, high;
};

// A chain of thin lines as lineTo draws them one by one, with what each line repeats done once
// for all: the pen's pixel, the test of each end, the widening of the bounds. The lines within
// the image are drawn by a loop that calls nothing, so that what it keeps stays in registers;
// a line with an end elsewhere leaves it for the general path.
void PixelSurface::thinLinesTo(std::span<const LogicalPoint> points, Color color) {
    usePen(color);
    ThinRun run{pixels_, stride_, lastPixel_, changes_.marks(), {INFINITY, INFINITY}, {-1, -1}};
    Point from = current_;
    for (std::size_t next = 0; next < points.size(); ++next) {
        if (map_.holds(from)) {
            next = vectorSteps_ ? drawWithinVector(map_, run, points, next, from)
                                : drawWithin<ScalarSteps>(map_, run, points, next, from);
            if (next == points.size()) {
                break;
            }
        }
        const Point to = toDevice(points[next].x, points[next].y);
        stroke(from, to, color);
        from = to;
    }
    current_ = from;
    if (run.high.x >= 0) {
        changes_.include(static_cast<int>(run.low.x), static_cast<int>(run.low.y),
                         static_cast<int>(run.high.x), static_cast<int>(run.high.y));
    }
}

// Draws the lines to points[next] on from `from`, which lies within the image, while their ends
// do too; returns the index of the first point outside it (or the end), `from` the last point
// drawn to.
template <typename Steps>
std::size_t PixelSurface::drawWithin(const DeviceMap& deviceMap, ThinRun& run,
                                     std::span<const LogicalPoint> points, std::size_t next,
                                     Point& from) {
    assert(deviceMap.holds(from));
    const DeviceMap map = deviceMap;
    std::uint32_t* const pixels = run.pixels;
    const std::ptrdiff_t stride = run.stride;
    const std::uint32_t pixel = run.pixel;
    const PieceMarks marks = run.marks;
    Point start = from, low = run.low, high = run.high;
    const std::size_t first = next;
    // A line along x or along y: each axis's setup and steps are code of their own.
    const auto draw = [&]<bool XMajor>(Point to, const ThinLineSteps::Ends& ends) {
        const auto line = ThinLineSteps::along<XMajor>(start, to, ends);
        if (!marks.markBox(ends.x0, ends.y0, ends.x1, ends.y1)) {
            markLong(line, marks);
        }
        Steps::template write<XMajor>(line, pixels, stride, pixel);
    };
    for (; next < points.size(); ++next) {
        if constexpr (Steps::linesAtOnce > 1) {
            next =
                Steps::drawLines(map, points, next, start, low, high, pixels, stride, pixel, marks);
            if (next == points.size()) {
                break;
            }
        }
        // Unbounded: a point within the image needs no bounding, and one outside ends the run.
        const Point to{(points[next].x - map.originX) * map.scaleX,
                       (points[next].y - map.originY) * map.scaleY};
        if (!map.holds(to)) {
            break;
        }
        const ThinLineSteps::Ends ends(start, to);
        if (ends.xMajor()) {
            draw.template operator()<true>(to, ends);
        } else {
            draw.template operator()<false>(to, ends);
        }
        // Written as the processor's minimum and maximum take them, with no branch ("raster
        // 1920x1080/1000 seeded ticks").
        low = {low.x < to.x ? low.x : to.x, low.y < to.y ? low.y : to.y};
        high = {high.x > to.x ? high.x : to.x, high.y > to.y ? high.y : to.y};
        start = to;
    }
    if (next > first) { // lines were drawn: their boxes hold the run's first point too
        run.low = {std::min(low.x, from.x), std::min(low.y, from.y)};
        run.high = {std::max(high.x, from.x), std::max(high.y, from.y)};
    }
    from = start;
    return next;
}

// drawWithin with four steps and four lines at a time, all of it compiled for AVX2 and inlined
// into one function, as the vector code needs.
#if GYRELLE_VECTOR_STEPS
__attribute__((target("avx2"), flatten))
#endif
std::size_t
PixelSurface::drawWithinVector(const DeviceMap& deviceMap, ThinRun& run,
                               std::span<const LogicalPoint> points, std::size_t next,
                               Point& from) {
#if GYRELLE_VECTOR_STEPS
    return drawWithin<VectorSteps>(deviceMap, run, points, next, from);
#else
    return drawWithin<ScalarSteps>(deviceMap, run, points, next, from);
#endif
}

// A thin line's pixels are few and mostly in rows of their own: writing them directly measured
// faster than gathering them in the mask. They lie within the box of the ends' pixels.
void PixelSurface::thinStroke(Point from, Point to, std::uint32_t pixel) {
    const auto clampX = [&](double v) {
        return static_cast<int>(std::clamp<std::int64_t>(pixelOf(v), 0, width_ - 1));
    };
    const auto clampY = [&](double v) {
        return static_cast<int>(std::clamp<std::int64_t>(pixelOf(v), 0, height_ - 1));
    };
    bool drawn = false;
    thinLine(from, to, width_, height_, [&](int x, int y) {
        row(y)[x] = pixel;
        changes_.markPixel(x, y);
        drawn = true;
    });
    if (drawn) {
        changes_.include(clampX(std::min(from.x, to.x)), clampY(std::min(from.y, to.y)),
                         clampX(std::max(from.x, to.x)), clampY(std::max(from.y, to.y)));
    }
}

} // namespace gyrelle
