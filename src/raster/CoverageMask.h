// The coverage mask: one bit per pixel, where strokes of one colour overlap before drawing.
#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <vector>

namespace gyrelle {

// One bit per pixel, rows of 64-bit words, with the rows and words that hold set bits. At
// 3840x2160 it is about 1 MB, so strokes of one colour can overlap in it cheaply and the
// pixels are written once per colour rather than once per stroke. The bits are made when
// first needed: a saver drawing one-pixel lines never holds them.
class CoverageMask {
public:
    CoverageMask(int width, int height);

    // Makes the bits, all clear, unless they are made; setSpan needs them.
    void makeBits() {
        if (words_.empty()) {
            words_.resize(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height_));
        }
    }
    // Sets pixels first..last (inclusive, within the width) of a row within the height, the
    // bits being made; the caller widens the bounds with include(), once for many spans.
    void setSpan(int row, int first, int last) {
        assert(!words_.empty() && row >= 0 && row < height_);
        assert(0 <= first && first <= last && last < width_);
        std::uint64_t* words = rowWords(row);
        const int firstWord = first >> 6;
        const int lastWord = last >> 6;
        const std::uint64_t fromFirst = ~std::uint64_t{0} << (first & 63);
        const std::uint64_t toLast = ~std::uint64_t{0} >> (63 - (last & 63));
        if (firstWord == lastWord) {
            words[firstWord] |= fromFirst & toLast;
            return;
        }
        words[firstWord] |= fromFirst;
        for (int w = firstWord + 1; w < lastWord; ++w) {
            words[w] = ~std::uint64_t{0};
        }
        words[lastWord] |= toLast;
    }
    void include(int left, int top, int right, int bottom) {
        left_ = std::min(left_, left);
        right_ = std::max(right_, right);
        topRow_ = std::min(topRow_, top);
        bottomRow_ = std::max(bottomRow_, bottom);
    }
    bool isEmpty() const { return topRow_ > bottomRow_; }
    // Exact bounds of the set bits, inclusive; meaningful when not empty.
    int left() const { return left_; }
    int right() const { return right_; }
    int top() const { return topRow_; }
    int bottom() const { return bottomRow_; }

    // Calls run(row, first, length) for every run of set bits within one word, and
    // word(row, wordIndex, bits) once for every word holding any, then clears them.
    template <typename Run, typename Word> void drain(Run&& run, Word&& word);
    // Calls word(row, wordIndex, bits) once for every word holding any, then clears them.
    template <typename Word> void drainWords(Word&& word);
    void discard();

private:
    std::uint64_t* rowWords(int row) {
        return words_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(stride_);
    }
    void resetBounds();

    int width_;
    int height_;
    int stride_; // words per row
    std::vector<std::uint64_t> words_;
    int topRow_, bottomRow_, left_, right_;
};

template <typename Run, typename Word> void CoverageMask::drain(Run&& run, Word&& word) {
    drainWords([&](int row, int w, std::uint64_t bits) {
        word(row, w, bits);
        int offset = 0;
        while (bits != 0) {
            const int skip = std::countr_zero(bits);
            offset += skip;
            bits >>= skip;
            const int length = std::countr_one(bits);
            run(row, (w << 6) + offset, length);
            if (length == 64) {
                break;
            }
            offset += length;
            bits >>= length;
        }
    });
}

template <typename Word> void CoverageMask::drainWords(Word&& word) {
    if (isEmpty()) {
        return;
    }
    const int firstWord = left_ >> 6;
    const int lastWord = right_ >> 6;
    for (int row = topRow_; row <= bottomRow_; ++row) {
        std::uint64_t* words = rowWords(row);
        for (int w = firstWord; w <= lastWord; ++w) {
            const std::uint64_t bits = words[w];
            if (bits != 0) {
                words[w] = 0;
                word(row, w, bits);
            }
        }
    }
    resetBounds();
}

} // namespace gyrelle
