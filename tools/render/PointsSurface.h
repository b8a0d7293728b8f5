// The render tool's points file: one "x,y" line a point.
#pragma once

#include "ports/DrawingSurface.h"

#include <ostream>

namespace gyrelle::render {

// Writes each point handed to the surface as one "x,y" line in logical units, each number the
// shortest text that reads back as the same single-precision value.
class PointsSurface final : public DrawingSurface {
public:
    explicit PointsSurface(std::ostream& out) : out_(out) {}

    void setScale(double, double, double, double) override {}
    void clear() override {}
    void plotPoint(float x, float y, Color) override { write(x, y); }
    void lineTo(float x, float y, Color) override { write(x, y); }
    void setDrawWidth(int) override {}

private:
    void write(float x, float y);

    std::ostream& out_;
};

} // namespace gyrelle::render
