// Which monitors get a window and which shows the picture.
#include "saver/Displays.h"

#include <algorithm>
#include <cassert>

namespace gyrelle {

// Collects the indices of monitors with a non-empty area, then picks one monitor for the picture,
// whose size is taken even when that monitor gets no window.
DisplayLayout layOutDisplays(std::span<const Monitor> monitors) {
    DisplayLayout layout;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        if (!monitors[i].area.isEmpty()) {
            layout.windowed.push_back(i);
        }
    }
    if (monitors.empty()) {
        return layout;
    }
    const auto primary = std::ranges::find_if(monitors, &Monitor::primary);
    // Index 0 stands in when no monitor is primary; the return above for an empty list keeps it in
    // range.
    const auto index = static_cast<std::size_t>(
        primary == monitors.end() ? 0 : std::distance(monitors.begin(), primary));
    layout.picture = monitors[index].pixels;
    if (!monitors[index].area.isEmpty()) {
        layout.pictureOn = index;
    }
    assert(!layout.pictureOn || std::ranges::find(layout.windowed, index) != layout.windowed.end());
    return layout;
}

} // namespace gyrelle
