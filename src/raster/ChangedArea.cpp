#include "raster/ChangedArea.h"

#include <algorithm>
#include <limits>

namespace gyrelle {
namespace {

int tilesFor(int pixels) {
    return (std::max(pixels, 0) + ChangeTracker::tileSize - 1) >> ChangeTracker::tileShift;
}

constexpr int none = std::numeric_limits<int>::max();

} // namespace

ChangeTracker::ChangeTracker(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), tilesAcross_(tilesFor(width)),
      tilesDown_(tilesFor(height)),
      tiles_(static_cast<std::size_t>(tilesAcross_) * static_cast<std::size_t>(tilesDown_)),
      left_(none), top_(none), right_(-1), bottom_(-1) {}

void ChangeTracker::include(int left, int top, int right, int bottom) {
    left_ = std::min(left_, left);
    top_ = std::min(top_, top);
    right_ = std::max(right_, right);
    bottom_ = std::max(bottom_, bottom);
}

void ChangeTracker::markAll() {
    std::fill(tiles_.begin(), tiles_.end(), std::uint8_t{1});
    include(0, 0, width_ - 1, height_ - 1);
}

ChangedArea ChangeTracker::take() {
    ChangedArea area;
    if (left_ <= right_ && top_ <= bottom_) {
        area.bounds = {left_, top_, right_ - left_ + 1, bottom_ - top_ + 1};
    }
    for (int tileY = 0; tileY < tilesDown_; ++tileY) {
        appendRuns(tileY, area.tiles);
    }
    std::fill(tiles_.begin(), tiles_.end(), std::uint8_t{0});
    left_ = top_ = none;
    right_ = bottom_ = -1;
    return area;
}

void ChangeTracker::appendRuns(int tileY, std::vector<PixelRect>& out) const {
    const std::uint8_t* row = &tiles_[tileIndex(0, tileY)];
    const int top = tileY * tileSize;
    const int height = std::min(tileSize, height_ - top);
    for (int tileX = 0; tileX < tilesAcross_;) {
        if (row[tileX] == 0) {
            ++tileX;
            continue;
        }
        const int first = tileX;
        while (tileX < tilesAcross_ && row[tileX] != 0) {
            ++tileX;
        }
        const int left = first * tileSize;
        out.push_back({left, top, std::min(tileX * tileSize, width_) - left, height});
    }
}

} // namespace gyrelle
