// What happens when there is no display, or none that shows colour.
#pragma once

namespace gyrelle {

enum class StartMode;

// While the application object is made: Qt's own lines are held back, and should it find no
// display (which it treats as fatal, with an abort), one line says what was tried and the
// program ends with status 1, its lock released with it.
class NoDisplayGuard {
public:
    NoDisplayGuard();
    ~NoDisplayGuard();
    NoDisplayGuard(const NoDisplayGuard&) = delete;
    NoDisplayGuard& operator=(const NoDisplayGuard&) = delete;
};

// Whether the display can show the program's pixels. An X server with no visual of 15 bits or
// more (an 8-bit one) gives every window a visual Qt cannot paint, and the saver and the
// dialog would stay black: instead, one line on standard error says so and what `mode` would
// have opened, and the caller ends.
bool displayShowsColour(StartMode mode);

} // namespace gyrelle
