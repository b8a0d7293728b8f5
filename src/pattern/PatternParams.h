// What one pattern is: its colour, its kind, its centre, its teeth and its pen.
#pragma once

#include "ports/DrawingSurface.h"

namespace gyrelle {

// Outside: the wheel rolls around the ring ("ww"); Inside: it rolls within it ("wi").
enum class PatternKind { Outside, Inside };

// The random parameters of one pattern.
struct PatternParams {
    int red = 0;
    int green = 0;
    int blue = 0;
    PatternKind kind = PatternKind::Outside;
    double centerX = 0.0;
    double centerY = 0.0;
    int ringTeeth = 12;
    int wheelTeeth = 12;
    double penRatio = 1.0;

    Color color() const { return {red, green, blue}; }
    friend bool operator==(const PatternParams&, const PatternParams&) = default;
};

} // namespace gyrelle
