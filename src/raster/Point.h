// A point in device pixels, and the pixel arithmetic on its coordinates.
#pragma once

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>

namespace gyrelle {

// A point in device pixels; pixel (i, j) covers [i, i + 1) x [j, j + 1).
struct Point {
    double x = 0;
    double y = 0;
};

inline bool isFinite(Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// floor and ceil of a value within +-2^62, without the library call they are on a plain
// x86-64 target (they run once or twice per segment and per row; "raster 1920x1080/1000 seeded
// ticks" in bench/RasterBench.cpp measures them).
inline std::int64_t floorToInt(double v) {
    assert(std::abs(v) <= 0x1p62);
    const auto t = static_cast<std::int64_t>(v);
    return t - (v < static_cast<double>(t) ? 1 : 0);
}
inline std::int64_t ceilToInt(double v) {
    assert(std::abs(v) <= 0x1p62);
    const auto t = static_cast<std::int64_t>(v);
    return t + (v > static_cast<double>(t) ? 1 : 0);
}

// The pixel holding a coordinate, kept within +-2^40 so the integer arithmetic cannot overflow.
inline std::int64_t pixelOf(double v) {
    return floorToInt(std::clamp(v, -0x1p40, 0x1p40));
}

} // namespace gyrelle
