// Copying rectangles of pixels from one image to another.
#include "raster/PixelCopy.h"

#include <algorithm>
#include <cstring>

namespace gyrelle {

// Clips each rectangle to the shared width x height, then copies it row by row to the same
// position in the target; the two buffers' copied rows must not overlap, as memcpy requires.
void copyRects(const std::uint32_t* from, std::ptrdiff_t fromStride, std::uint32_t* to,
               std::ptrdiff_t toStride, int width, int height,
               const std::vector<PixelRect>& rects) {
    for (const PixelRect& rect : rects) {
        const int left = std::max(rect.x, 0), top = std::max(rect.y, 0);
        // Sizes run from the clipped corner: x = -3 with width 10 leaves left = 0 and 7 columns.
        const PixelRect r{left, top, std::min(rect.x + rect.width, width) - left,
                          std::min(rect.y + rect.height, height) - top};
        // A rectangle wholly outside can come out negative here, which the cast to size_t below
        // would turn into a huge byte count.
        if (r.isEmpty()) {
            continue;
        }
        const auto bytes = static_cast<std::size_t>(r.width) * sizeof(std::uint32_t);
        const std::uint32_t* source = from + r.y * fromStride + r.x;
        std::uint32_t* target = to + r.y * toStride + r.x;
        for (int row = 0; row < r.height; ++row) {
            std::memcpy(target, source, bytes);
            source += fromStride;
            target += toStride;
        }
    }
}

} // namespace gyrelle
