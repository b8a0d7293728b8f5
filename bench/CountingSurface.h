// A surface that only counts what it is asked to draw: the tracer's cost alone.
#pragma once

#include "ports/DrawingSurface.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace gyrelle::bench {

// Counts what it is asked to draw and draws none of it, so a pattern costs only the tracer's
// arithmetic. Its clear fills a real 32-bit pixel buffer of the screen's size: the unit the
// other figures are given in.
class CountingSurface final : public DrawingSurface {
public:
    CountingSurface(int width, int height)
        : pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

    void setScale(double, double, double, double) override {}
    void clear() override { std::fill(pixels_.begin(), pixels_.end(), 0xff000000u); }
    void plotPoint(float x, float y, Color) override { record(x, y); }
    void lineTo(float x, float y, Color) override { record(x, y); }
    void setDrawWidth(int) override {}

    long points() const { return points_; }
    const std::uint32_t* pixels() const { return pixels_.data(); }

private:
    void record(float x, float y) {
        ++points_;
        sum_ += x + y; // keeps the coordinates from being optimised away
    }

    std::vector<std::uint32_t> pixels_;
    long points_ = 0;
    float sum_ = 0;
};

} // namespace gyrelle::bench
