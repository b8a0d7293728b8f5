// The process-wide state and the start of the program: which window the arguments open.
#pragma once

#include "ports/ProcessServices.h"
#include "settings/Settings.h"

#include <cstdint>

namespace gyrelle {

// The process-wide state, alive for the life of the process; each run uses one window.
struct Module11 {
    Settings settings;       // all unset at process start
    long mouseMoveCount = 0; // zeroed by startup just before the saver opens
    std::int64_t patternsDrawn = 0;
};

// HostedSaver: the saver, in the window a screen-saver host names.
enum class StartMode { None, Saver, HostedSaver, Dialog };

// Routes on the first two characters of the lower-cased argument text: "/s" zeroes the
// mouse-move count and opens the saver, "/c" the settings dialog; anything else opens nothing,
// and with no window open the program ends. A copy that would open a window of its own first
// asks whether another runs, and opens nothing if so; a copy that opens nothing takes no
// lock, so it never stands in a starting saver's way. A saver in a host's window is the
// host's to count (a preview among them): it asks nothing, so the settings dialog opens and
// a full-screen saver starts while a host previews.
StartMode startup(Module11& state, ProcessServices& process);

// A hosted saver whose host window cannot be had runs full screen instead, and then counts
// as any full-screen saver: true when no other copy runs, so it may open.
bool hostedSaverMayRunFullScreen(ProcessServices& process);

} // namespace gyrelle
