#include "raster/CoverageMask.h"

#include <limits>

namespace gyrelle {

CoverageMask::CoverageMask(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), stride_((width_ + 63) / 64),
      words_(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height_)) {
    resetBounds();
}

void CoverageMask::setSpan(int row, int first, int last) {
    topRow_ = std::min(topRow_, row);
    bottomRow_ = std::max(bottomRow_, row);
    left_ = std::min(left_, first);
    right_ = std::max(right_, last);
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

void CoverageMask::discard() {
    drain([](int, int, int) {}, [](int, int, std::uint64_t) {});
}

void CoverageMask::resetBounds() {
    topRow_ = left_ = std::numeric_limits<int>::max();
    bottomRow_ = right_ = -1;
}

} // namespace gyrelle
