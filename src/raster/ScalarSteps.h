// Writing a thin line's pixels one step at a time.
#pragma once

#include "raster/ThinLineSteps.h"

#include <cassert>
#include <cstddef>
#include <cstdint>

namespace gyrelle {

// Writers of the steps of a line within the image (the pixels at `stride` a row), the offset
// moving one step along the major axis per step.
struct ScalarSteps {
    static constexpr int linesAtOnce = 1;

    template <bool XMajor>
    static void write(const ThinLineSteps& line, std::uint32_t* pixels, std::ptrdiff_t stride,
                      std::uint32_t pixel) {
        assert(line.m0 >= 0 && line.nLow >= 0 && stride > 0);
        // The axis that moves at every step costs no multiplication.
        const std::ptrdiff_t majorUnit = XMajor ? 1 : stride, minorUnit = XMajor ? stride : 1;
        const std::ptrdiff_t advance = line.mStep * majorUnit;
        std::ptrdiff_t at = line.m0 * majorUnit;
        for (int i = 0; i <= line.steps; ++i, at += advance) {
            pixels[at + line.minorAt(i) * minorUnit] = pixel;
        }
    }
};

} // namespace gyrelle
