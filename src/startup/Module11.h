#pragma once

#include "platform/ProcessServices.h"
#include "settings/Settings.h"

#include <cstdint>

namespace gyrelle {

// The process-wide state, alive for the life of the process; each run uses one window.
struct Module11 {
    Settings settings;       // all unset at process start
    long mouseMoveCount = 0; // zeroed by startup just before the saver opens
    std::int64_t patternsDrawn = 0;
};

enum class StartMode { None, Saver, Dialog };

// Refuses a second copy, then routes on the first two characters of the lower-cased
// argument text: "/s" zeroes the mouse-move count and opens the saver, "/c" the settings
// dialog; anything else opens nothing, and with no window open the program ends.
StartMode startup(Module11& state, ProcessServices& process);

} // namespace gyrelle
