// Copying rectangles of pixels from one image to another.
#pragma once

#include "raster/ChangedArea.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gyrelle {

// Copies rectangles of 32-bit pixels from one width x height image to another, rows `stride`
// pixels apart in each; what lies outside the images is left out. A present copies the pieces
// a tick changed.
void copyRects(const std::uint32_t* from, std::ptrdiff_t fromStride, std::uint32_t* to,
               std::ptrdiff_t toStride, int width, int height, const std::vector<PixelRect>& rects);

} // namespace gyrelle
