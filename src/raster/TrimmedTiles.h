// What a tick copies to the window: the changed tiles cut down to their touched pieces.
#pragma once

#include "raster/ChangedArea.h"

#include <vector>

namespace gyrelle {

// What a tick copies from the picture to the window, as the rectangles of one clip: each run
// of changed tiles cut down to the box around its touched pieces, so every changed pixel is
// copied, and nothing outside the tiles. The copy costs by the pixel, and the clip by the
// rectangle: under Wine a region is built a rectangle at a time, each costing about as much
// as copying 2,000 pixels, so the pieces themselves (some thirty times as many rectangles)
// would cost more than the pixels they save. Without pieces, the tiles as they are.
std::vector<PixelRect> trimmedTiles(const ChangedArea& changed);

} // namespace gyrelle
