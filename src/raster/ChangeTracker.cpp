// ChangeTracker: the pieces and tiles the strokes marked, taken as rows of rectangles.
#include "raster/ChangeTracker.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

// Where the compiler targets x86 with SSE2 (x86-64 always, and the 32-bit Windows build by its
// toolchain's -msse2, which its floating-point arithmetic needs anyway) a take compares the
// marks sixteen at a time in vector registers; elsewhere eight at a time in a 64-bit word.
#if defined(__SSE2__)
#include <emmintrin.h>
#define GYRELLE_SSE2_MARKS 1
#else
#define GYRELLE_SSE2_MARKS 0
#endif

namespace gyrelle {
namespace {

int countFor(int pixels, int shift) {
    return (std::max(pixels, 0) + (1 << shift) - 1) >> shift;
}

constexpr int none = std::numeric_limits<int>::max();
constexpr int piecesPerTileX = ChangeTracker::tileSize / ChangeTracker::pieceWidth;

constexpr std::size_t readBeyond = 16; // bytes after the last flag that byteBits may read

#if GYRELLE_SSE2_MARKS
// Bit i set where bytes[i] == value (or, with `nonzero`, where it is not 0), for `count` <= 64
// bytes, sixteen at a time; reads up to 15 bytes beyond them.
std::uint64_t byteBits(const std::uint8_t* bytes, int count, std::uint8_t value, bool nonzero) {
    const __m128i pattern = _mm_set1_epi8(static_cast<char>(nonzero ? 0 : value));
    std::uint64_t bits = 0;
    for (int i = 0; i < count; i += 16) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const auto equal = static_cast<std::uint64_t>(
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, pattern))));
        bits |= (nonzero ? ~equal & 0xffff : equal) << i;
    }
    return count == 64 ? bits : bits & ((std::uint64_t{1} << count) - 1);
}

// Sets cleared[i] to 1 where marks[i] is not 0, for `count` flags, sixteen at a time.
void markCleared(const std::uint8_t* marks, std::uint8_t* cleared, int count) {
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi8(1);
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(marks + i));
        auto* const flags = reinterpret_cast<__m128i*>(cleared + i);
        const __m128i drawn = _mm_andnot_si128(_mm_cmpeq_epi8(sixteen, zero), one);
        _mm_storeu_si128(flags, _mm_or_si128(_mm_loadu_si128(flags), drawn));
    }
    for (; i < count; ++i) {
        cleared[i] = marks[i] != 0 ? 1 : cleared[i];
    }
}
#else
// Eight bytes as one word, bytes[i] in bits 8i to 8i + 7 whatever the processor's byte order.
std::uint64_t littleEndianWord(const std::uint8_t* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::big) {
        word = __builtin_bswap64(word);
    }
    return word;
}

// Bit i set where byte i of `word` (bits 8i to 8i + 7) is not 0, for the eight bytes: the low
// seven bits of each added to 0x7f carry into its top bit when any is set, and the top bits are
// then gathered by one multiplication, each product landing on a bit of its own.
std::uint64_t nonzeroBytes(std::uint64_t word) {
    constexpr std::uint64_t low7 = 0x7f7f7f7f7f7f7f7fu;
    const std::uint64_t top = (((word & low7) + low7) | word) & ~low7;
    return (top >> 7) * 0x0102040810204080u >> 56;
}

// Bit i set where bytes[i] == value (or, with `nonzero`, where it is not 0), for `count` <= 64
// bytes, eight at a time; reads up to 7 bytes beyond them.
std::uint64_t byteBits(const std::uint8_t* bytes, int count, std::uint8_t value, bool nonzero) {
    const std::uint64_t pattern = nonzero ? 0 : value * 0x0101010101010101u;
    std::uint64_t bits = 0;
    for (int i = 0; i < count; i += 8) {
        const std::uint64_t differ = nonzeroBytes(littleEndianWord(bytes + i) ^ pattern);
        bits |= (nonzero ? differ : ~differ & 0xff) << i;
    }
    return count == 64 ? bits : bits & ((std::uint64_t{1} << count) - 1);
}

// Sets cleared[i] to 1 where marks[i] is not 0, for `count` flags.
void markCleared(const std::uint8_t* marks, std::uint8_t* cleared, int count) {
    for (int i = 0; i < count; ++i) {
        cleared[i] = marks[i] != 0 ? 1 : cleared[i];
    }
}
#endif

// Bit words of `count` flags, 64 to a word, into words[0..]; bits past `count` are 0.
template <typename Bits> void fillWords(std::uint64_t* words, int count, Bits&& bitsOf) {
    for (int first = 0; first < count; first += 64) {
        *words++ = bitsOf(first, std::min(64, count - first));
    }
}

// Calls run(first, end) for every run of set bits among the first `count` bits of `words`, end
// past the run. The starts and ends of runs come from each word and the bit before it, so a
// run costs two bit scans and an empty word next to nothing.
template <typename Run> void forEachRun(const std::uint64_t* words, int count, Run&& run) {
    int open = -1; // the start of a run not yet ended
    std::uint64_t before = 0;
    for (int base = 0; base < count; base += 64) {
        const std::uint64_t bits = *words++;
        const std::uint64_t shifted = bits << 1 | before;
        std::uint64_t starts = bits & ~shifted, ends = ~bits & shifted;
        before = bits >> 63;
        for (;;) { // starts and ends alternate
            std::uint64_t& next = open < 0 ? starts : ends;
            if (next == 0) {
                break;
            }
            const int at = base + std::countr_zero(next);
            next &= next - 1;
            if (open < 0) {
                open = at;
            } else {
                run(open, at);
                open = -1;
            }
        }
    }
    if (open >= 0) {
        run(open, count);
    }
}

} // namespace

ChangeTracker::ChangeTracker(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      across_(countFor(width, pieceShiftX)), down_(countFor(height, pieceShiftY)),
      marks_(static_cast<std::size_t>(across_) * static_cast<std::size_t>(down_) + readBeyond),
      cleared_(marks_.size()), drawnTop_(none), drawnBottom_(-1),
      tileRow_(static_cast<std::size_t>(countFor(width, tileShift)) + readBeyond),
      words_(static_cast<std::size_t>(countFor(static_cast<int>(across_), 6))), left_(none),
      top_(none), right_(-1), bottom_(-1) {}

void ChangeTracker::markAll() {
    anyCleared_ = true;
    std::fill(cleared_.begin(), cleared_.end(), std::uint8_t{1});
    std::fill(marks_.begin(), marks_.end(), std::uint8_t{0});
    take_ = 1;
    drawnTop_ = none;
    drawnBottom_ = -1;
    include(0, 0, width_ - 1, height_ - 1);
}

// Only the pieces within the bounds can be marked by this take: the rest is not scanned. A
// tile is touched when any of its pieces is, so both lists come from one scan of the pieces.
ChangedArea ChangeTracker::take(bool withPieces) {
    ChangedArea area;
    if (left_ > right_ || top_ > bottom_) {
        return area;
    }
    area.bounds = {left_, top_, right_ - left_ + 1, bottom_ - top_ + 1};
    // Consecutive patterns are alike in size: room for the last one's runs saves regrowing.
    if (withPieces) {
        area.pieces.reserve(piecesTaken_);
    }
    area.tiles.reserve(tilesTaken_);
    const int firstPiece = left_ >> pieceShiftX, lastPiece = right_ >> pieceShiftX;
    const int pieceCount = lastPiece - firstPiece + 1;
    const int lastRow = bottom_ >> pieceShiftY;
    const int firstTile = left_ >> tileShift, lastTile = right_ >> tileShift;
    for (int row = top_ >> pieceShiftY; row <= lastRow; ++row) {
        const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(row) * across_ + firstPiece;
        const std::uint8_t* marks = marks_.data() + offset;
        std::uint8_t* cleared = cleared_.data() + offset;
        fillWords(words_.data(), pieceCount, [&](int first, int count) {
            const std::uint64_t drawn = byteBits(marks + first, count, take_, false);
            // What a clear filled changed too, though it was not drawn on.
            return anyCleared_ ? drawn | byteBits(cleared + first, count, 0, true) : drawn;
        });
        if (anyCleared_) {
            std::fill_n(cleared, pieceCount, std::uint8_t{0});
        }
        forEachRun(words_.data(), pieceCount, [&](int runFirst, int runEnd) {
            const int first = firstPiece + runFirst, end = firstPiece + runEnd;
            const int left = first * pieceWidth, top = row * pieceHeight;
            if (withPieces) {
                area.pieces.push_back({left, top, std::min(end * pieceWidth, width_) - left,
                                       std::min(pieceHeight, height_ - top)});
            }
            // Most runs lie within one tile or two: two stores, not a fill of one or two bytes.
            const int tile0 = first / piecesPerTileX, tile1 = (end - 1) / piecesPerTileX;
            tileRow_[static_cast<std::size_t>(tile0)] = 1;
            tileRow_[static_cast<std::size_t>(tile1)] = 1;
            for (int tile = tile0 + 1; tile < tile1; ++tile) {
                tileRow_[static_cast<std::size_t>(tile)] = 1;
            }
        });
        const bool lastOfTiles = ((row + 1) << pieceShiftY) % tileSize == 0 || row == lastRow;
        if (lastOfTiles) {
            const int top = (row << pieceShiftY) / tileSize * tileSize;
            const int tileCount = lastTile - firstTile + 1;
            fillWords(words_.data(), tileCount, [&](int first, int count) {
                return byteBits(tileRow_.data() + firstTile + first, count, 0, true);
            });
            forEachRun(words_.data(), tileCount, [&](int runFirst, int runEnd) {
                const int left = (firstTile + runFirst) * tileSize;
                area.tiles.push_back({left, top,
                                      std::min((firstTile + runEnd) * tileSize, width_) - left,
                                      std::min(tileSize, height_ - top)});
            });
            std::fill(tileRow_.begin() + firstTile, tileRow_.begin() + lastTile + 1,
                      std::uint8_t{0});
        }
    }
    drawnTop_ = std::min(drawnTop_, top_ >> pieceShiftY);
    drawnBottom_ = std::max(drawnBottom_, lastRow);
    anyCleared_ = false;
    piecesTaken_ = withPieces ? area.pieces.size() : piecesTaken_;
    tilesTaken_ = area.tiles.size();
    left_ = top_ = none;
    right_ = bottom_ = -1;
    if (++take_ == 0) {
        renumberTakes();
    }
    return area;
}

// The marks are read into bits many at a time (byteBits); the marked pieces' flags of cleared_
// are set likewise (markCleared), and the row's marks all cleared at once.
int ChangeTracker::gatherRow(int row) {
    const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(row) * across_;
    std::uint8_t* const marks = marks_.data() + offset;
    std::uint8_t* const cleared = cleared_.data() + offset;
    const int count = static_cast<int>(across_);
    fillWords(words_.data(), count,
              [&](int first, int n) { return byteBits(marks + first, n, 0, true); });
    int marked = 0;
    for (std::size_t i = 0; i < words_.size(); ++i) {
        marked += std::popcount(words_[i]);
    }
    if (marked == 0) {
        return 0;
    }
    markCleared(marks, cleared, count);
    std::fill_n(marks, count, std::uint8_t{0});
    // The bounds from the first and last marked pieces; the spans only for a row that is not
    // filled whole (spansOfRow), since finding each run costs a branch or two that is hard to
    // foretell.
    std::size_t firstWord = 0, lastWord = words_.size() - 1;
    while (words_[firstWord] == 0) {
        ++firstWord;
    }
    while (words_[lastWord] == 0) {
        --lastWord;
    }
    const int first = static_cast<int>(firstWord) * 64 + std::countr_zero(words_[firstWord]);
    const int last = static_cast<int>(lastWord) * 64 + 63 - std::countl_zero(words_[lastWord]);
    const int top = row * pieceHeight;
    include(first * pieceWidth, top, std::min((last + 1) * pieceWidth, width_) - 1,
            std::min(top + pieceHeight, height_) - 1);
    return marked;
}

std::span<const FillSpan> ChangeTracker::spansOfRow() {
    spans_.clear();
    forEachRun(words_.data(), static_cast<int>(across_), [&](int first, int end) {
        const int left = first * pieceWidth, right = std::min(end * pieceWidth, width_);
        if (!spans_.empty() && left - spans_.back().right <= joinGap * pieceWidth) {
            spans_.back().right = right;
        } else {
            spans_.push_back({left, right});
        }
    });
    return spans_;
}

// After 255 takes without a clear the numbers start again: every earlier take becomes 1.
void ChangeTracker::renumberTakes() {
    for (std::uint8_t& mark : marks_) {
        mark = mark != 0 ? 1 : 0;
    }
    take_ = 2;
}

} // namespace gyrelle
