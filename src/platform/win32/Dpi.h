// Per-monitor DPI on Win32: the awareness, each monitor's DPI and window sizes at it.
#pragma once

#include "platform/win32/Win32.h"

namespace gyrelle {

// Asks for per-monitor DPI awareness at run time, the newest way the system offers; where
// none is offered the program runs as it is (and the system scales it).
void becomeDpiAware();

// Dots per inch of a monitor and of the monitor a window is on; 96 is unscaled.
UINT dpiOfMonitor(HMONITOR monitor);
UINT dpiOfWindow(HWND window);

// The window rectangle around a client rectangle, at `dpi`.
RECT windowRectFor(RECT client, DWORD style, DWORD exStyle, UINT dpi);

} // namespace gyrelle
