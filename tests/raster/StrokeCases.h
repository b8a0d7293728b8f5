// Strokes for the raster tests: colours, the saver's pen widths, coordinates where rounding
// decides, and an image with pixels beyond its rows' width.
#pragma once

#include "raster/Capsule.h"
#include "raster/PixelSurface.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace gyrelle {

// What the pixels beyond a row's width hold: no drawing or clear may write them.
inline constexpr std::uint32_t beyond = 0x12345678u;
inline const std::array<Color, 3> colors{Color{255, 0, 0}, Color{0, 255, 0}, Color{40, 80, 255}};
// Every width from 2 to 17, as the saver's settings give them, and one far wider.
inline const std::vector<int> penWidths = {2,  3,  4,  5,  6,  7,  8,  9,  10,
                                           11, 12, 13, 14, 15, 16, 17, 100};

// Coordinates where rounding decides: on pixel boundaries, a hair off them, on the point where
// a wide stroke samples a pixel and a hair off that, or anywhere; within the image, near its
// edges or beyond them.
class Coordinates {
public:
    explicit Coordinates(std::uint64_t seed) : random_(seed) {}

    double along(int size) {
        const double whole = std::floor(uniform(-30, size + 30));
        switch (pick(6)) {
        case 0:
            return whole;
        case 1:
            return std::nextafter(whole, pick(2) == 0 ? -INFINITY : INFINITY);
        case 2:
            return whole + (pick(2) == 0 ? 1e-9 : -1e-9);
        case 3:
            return whole + sampleOffset;
        case 4:
            return std::nextafter(whole + sampleOffset, pick(2) == 0 ? -INFINITY : INFINITY);
        default:
            return uniform(-30, size + 30);
        }
    }
    // The next end of a chain from `from`: no further than the width (shorter than it, or
    // the same point), straight along an axis, or anywhere.
    Point next(Point from, int pen, int width, int height) {
        switch (pick(5)) {
        case 0:
            return from;
        case 1: {
            const double angle = uniform(0, 6.2832), length = uniform(0, pen);
            return {from.x + length * std::cos(angle), from.y + length * std::sin(angle)};
        }
        case 2:
            return {from.x, along(height)};
        case 3:
            return {along(width), from.y};
        default:
            return {along(width), along(height)};
        }
    }
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

private:
    double uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random_);
    }
    std::mt19937_64 random_;
};

// An image whose rows are a few pixels longer than its width: those pixels must stay as they
// were.
struct PaddedImage {
    PaddedImage(int w, int h)
        : width(w), height(h), stride(w + 5), pixels(static_cast<std::size_t>(stride * h), beyond),
          surface(pixels.data(), w, h, stride, 1, Color{0, 0, 0}) {}
    int width, height, stride;
    std::vector<std::uint32_t> pixels;
    PixelSurface surface;
};

} // namespace gyrelle
