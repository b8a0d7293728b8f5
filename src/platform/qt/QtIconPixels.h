// The program's icon in every size, as pixels built into the program.
#pragma once

#include <cstdint>
#include <span>

namespace gyrelle {

// One size of the program's icon: size x size pixels 0xAARRGGBB, row by row.
struct IconPixels {
    int size;
    const std::uint32_t* argb;
};

// Every size a window's icon takes; written at build time from data/icons.
std::span<const IconPixels> programIconPixels();

} // namespace gyrelle
