// The draws of two magenta patterns, and whether an image is all black, for the Qt tests.
#pragma once

#include <QImage>

#include <vector>

namespace gyrelle::testing {

// Two patterns' worth of draws: magenta, outside, centred, ring 160, wheel 90, pen 1.8.
inline const std::vector<double> magentaPattern{0.9, 0.1, 0.9, 0.9, 0.5, 0.5, 0.5, 0.5, 0.5,
                                                0.9, 0.1, 0.9, 0.9, 0.5, 0.5, 0.5, 0.5, 0.5};

inline bool allBlack(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            if (rgb.pixel(x, y) != qRgb(0, 0, 0)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace gyrelle::testing
