// Which monitors get a window and which shows the picture.
#pragma once

#include "ports/ScreenGeometry.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace gyrelle {

// The saver's windows for a set of monitors.
struct DisplayLayout {
    // The monitors that get a window, as indices into the list, in its order. A monitor of no
    // size (every output off) shows nothing and gets none.
    std::vector<std::size_t> windowed;
    // The one of them whose window shows the picture: the primary (the first listed where
    // none is), unless it has no size; none then, and the other windows stay black.
    std::optional<std::size_t> pictureOn;
    // The picture, which starts again black: the primary's device pixels.
    PictureSize picture;
    friend bool operator==(const DisplayLayout&, const DisplayLayout&) = default;
};

DisplayLayout layOutDisplays(std::span<const Monitor> monitors);

} // namespace gyrelle
