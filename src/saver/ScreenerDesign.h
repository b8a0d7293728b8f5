// The saver window as designed: its caption, its colour, no border, always in front.
#pragma once

#include "ports/DrawingSurface.h"

namespace gyrelle {

// The saver window as it was designed; every realisation builds its windows from it.
struct WindowDesign {
    const char* caption;
    Color backColor; // what the window shows where, and before, the patterns are drawn
    bool borderless; // no border, no title bar: the window is all picture
    bool topMost;    // kept in front of every other window while it runs
};

inline constexpr WindowDesign screenerDesign = {"ScreenSaver", {0, 0, 0}, true, true};

} // namespace gyrelle
