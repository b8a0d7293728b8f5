// The render tool's points file: one "x,y" line a point.
#include "render/PointsSurface.h"

#include <array>
#include <charconv>

namespace gyrelle::render {

void PointsSurface::write(float x, float y) {
    std::array<char, 64> line{};
    char* end = line.data() + line.size();
    char* at = std::to_chars(line.data(), end, x).ptr;
    *at++ = ',';
    at = std::to_chars(at, end, y).ptr;
    *at++ = '\n';
    out_.write(line.data(), at - line.data());
}

} // namespace gyrelle::render
