// SvgSurface: the render tool's SVG picture, the patterns since the last clear as elements.
#pragma once

#include "ports/DrawingSurface.h"

#include <ostream>
#include <string>
#include <vector>

namespace gyrelle::render {

// Keeps what is visible since the last clear as SVG elements in pixel units: one polyline
// per run of segments in one colour and width, a dot for each plotted point.
class SvgSurface final : public DrawingSurface {
public:
    SvgSurface(int width, int height);

    void setScale(double x1, double y1, double x2, double y2) override;
    void clear() override;
    void plotPoint(float x, float y, Color color) override;
    void lineTo(float x, float y, Color color) override;
    void setDrawWidth(int width) override;

    // The whole document: the saver's background (screenerDesign.backColor) under the visible
    // elements.
    void write(std::ostream& out);

private:
    struct Pixel {
        double x;
        double y;
    };
    Pixel toPixel(float x, float y) const;
    void endRun();

    int width_;
    int height_;
    double left_ = 0, top_ = 0, unitsWide_ = 1, unitsHigh_ = 1;
    int drawWidth_ = 1;
    Pixel current_{0, 0};
    std::vector<std::string> elements_;
    // The polyline being extended: its colour, width and points so far.
    bool runOpen_ = false;
    Color runColor_{};
    int runWidth_ = 1;
    int runPoints_ = 0;
    std::string runText_;
};

} // namespace gyrelle::render
