// What changed since the last take: its bounds, its tiles and its pieces.
#pragma once

#include "ports/ScreenGeometry.h"

#include <vector>

namespace gyrelle {

// What changed since it was last taken, clipped to the image: the bounding rectangle; the
// touched 64x64 tiles, each rectangle a run of neighbouring tiles in one row of tiles (what a
// window is asked to repaint); and the touched pieces of 16x8 pixels, each rectangle a run of
// neighbouring pieces in one row of pieces (what a present needs to copy: a thin pattern's
// pieces hold a fraction of the pixels of its tiles). A short thin line marks the pieces of its
// ends' box, at most two by three, a few more than it may touch.
struct ChangedArea {
    PixelRect bounds;
    std::vector<PixelRect> tiles;
    std::vector<PixelRect> pieces;
};

} // namespace gyrelle
