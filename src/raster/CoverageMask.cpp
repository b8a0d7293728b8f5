// The coverage mask's making, its bounds and its discarding.
#include "raster/CoverageMask.h"

#include <limits>

namespace gyrelle {

CoverageMask::CoverageMask(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), stride_((width_ + 63) / 64) {
    resetBounds();
}

void CoverageMask::discard() {
    drain([](int, int, int) {}, [](int, int, std::uint64_t) {});
}

void CoverageMask::resetBounds() {
    // Inverted extremes make isEmpty() true and let the first include() replace all four.
    topRow_ = left_ = std::numeric_limits<int>::max();
    bottomRow_ = right_ = -1;
}

} // namespace gyrelle
