// The window's client area as the core draws on it: the scale, the clear, points and lines.
#pragma once

#include <span>

namespace gyrelle {

// A pen colour; each component is 0..255.
struct Color {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const Color&, const Color&) = default;
};

// A point in the logical coordinates of setScale.
struct LogicalPoint {
    float x = 0;
    float y = 0;
};

// The client area of a window, drawn in logical coordinates.
class DrawingSurface {
public:
    virtual ~DrawingSurface() = default;

    // Maps the top-left corner to (x1, y1) and the bottom-right corner to (x2, y2),
    // each axis on its own.
    virtual void setScale(double x1, double y1, double x2, double y2) = 0;
    // Fills the area with the window's background colour.
    virtual void clear() = 0;
    // A dot of the current width at (x, y), which becomes the current point.
    virtual void plotPoint(float x, float y, Color color) = 0;
    // A line of the current width from the current point to (x, y), the new current point.
    virtual void lineTo(float x, float y, Color color) = 0;
    // Lines through `points` in turn, each from the current point, as lineTo with each of them.
    // A surface may draw a chain of lines faster than one line at a time.
    virtual void linesTo(std::span<const LogicalPoint> points, Color color) {
        for (const LogicalPoint& point : points) {
            lineTo(point.x, point.y, color);
        }
    }
    // Pen width in pixels, at least 1; 1 until set.
    virtual void setDrawWidth(int width) = 0;
};

} // namespace gyrelle
