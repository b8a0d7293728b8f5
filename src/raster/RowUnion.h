// RowUnion: one held span a row, joined by the wide strokes that follow.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace gyrelle {

// A span of pixels for each row, held back while the spans of later strokes join it: a run of
// wide segments covers each row with spans that overlap or touch the last one's, and setting
// their union once costs a fraction of setting each. A span that would leave a gap is not
// joined: the one held is handed on and the new one held instead. Rows are kept four further
// than the height, for code that reads and writes four rows at a time.
class RowUnion {
public:
    // What a row holds when it holds no span.
    static constexpr std::int32_t noFirst = std::numeric_limits<std::int32_t>::max() / 2;
    static constexpr std::int32_t noLast = -noFirst;
    static constexpr int slack = 4;

    explicit RowUnion(int height) : height_(std::max(height, 0)) {}

    // Makes the rows, all empty, unless they are made.
    void make() {
        if (firsts_.empty()) {
            firsts_.assign(static_cast<std::size_t>(height_ + slack), noFirst);
            lasts_.assign(static_cast<std::size_t>(height_ + slack), noLast);
        }
    }
    std::int32_t* firsts() { return firsts_.data(); }
    std::int32_t* lasts() { return lasts_.data(); }
    bool isEmpty() const { return top_ > bottom_; }
    // Rows top to bottom, within the height and the rows made, may hold spans.
    void widen(int top, int bottom) {
        assert(!firsts_.empty() && 0 <= top && bottom < height_);
        top_ = std::min(top_, top);
        bottom_ = std::max(bottom_, bottom);
    }
    // Calls hand(row, first, last) for every span held, and forgets them.
    template <typename Hand> void settle(Hand&& hand) {
        for (int row = top_; row <= bottom_; ++row) {
            const auto at = static_cast<std::size_t>(row);
            if (firsts_[at] <= lasts_[at]) {
                hand(row, firsts_[at], lasts_[at]);
                firsts_[at] = noFirst;
                lasts_[at] = noLast;
            }
        }
        top_ = std::numeric_limits<int>::max();
        bottom_ = -1;
    }
    void discard() {
        settle([](int, int, int) {});
    }

private:
    int height_;
    std::vector<std::int32_t> firsts_, lasts_;
    int top_ = std::numeric_limits<int>::max(), bottom_ = -1;
};

} // namespace gyrelle
