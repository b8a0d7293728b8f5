// The window a screen-saver daemon names for the saver to draw in.
#pragma once

#include <QSize>
#include <QWindow>

#include <optional>

namespace gyrelle {

// A window of another program on the X display, which the saver draws in.
struct HostWindow {
    WId id = 0;
    QSize size; // in device pixels
};

// The window named by XSCREENSAVER_WINDOW, when the variable names one on this X display.
// When it is set but names none (garbage, a window that does not exist, a display that is not
// X) a line on standard error says so and the answer is nothing: the saver runs full screen.
std::optional<HostWindow> hostWindowFromEnvironment();

// The window's size now; nothing once it is gone.
std::optional<QSize> hostWindowSize(WId id);

} // namespace gyrelle
