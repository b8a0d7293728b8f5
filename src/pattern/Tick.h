// One timer tick of the saver, and what it draws on and ends with.
#pragma once

#include "ports/Cursor.h"
#include "ports/DrawingSurface.h"
#include "ports/ProcessServices.h"
#include "ports/RandomSource.h"
#include "settings/Settings.h"

#include <cstdint>

namespace gyrelle {

// What a tick draws on and how it ends the program.
struct TickPlatform {
    DrawingSurface& surface;
    RandomSource& random;
    Cursor& cursor;
    ProcessServices& process;
};

// The saver window sets the count this high at load so that its first tick clears.
constexpr std::int64_t patternsDrawnAtLoad = 4000;

// One timer tick: sets the coordinates, ends the program when asked to, otherwise invents one
// pattern, clears the screen when enough have piled up and draws the pattern.
void runTick(const TickPlatform& platform, const Settings& settings, std::int64_t& patternsDrawn,
             bool quitRequested);

// Shows the cursor again and ends the program.
void endSaver(Cursor& cursor, ProcessServices& process);

} // namespace gyrelle
