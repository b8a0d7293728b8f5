// The process as the core sees it: the lock, the arguments, the host's window and the end.
#pragma once

#include <string>
#include <string_view>

namespace gyrelle {

class ProcessServices {
public:
    virtual ~ProcessServices() = default;
    // True when another copy of this program is already running. `opening` names what this
    // copy would open ("saver", "settings dialog"), for a line that says why it does not.
    virtual bool previousInstanceRunning(std::string_view opening) = 0;
    // What follows the program path on the command line.
    virtual std::string argumentText() = 0;
    // Whether a screen-saver host names a window of its own for the saver to draw in (the X
    // screen-saver daemons' XSCREENSAVER_WINDOW). Systems without such hosts have none.
    virtual bool hostNamesAWindow() { return false; }
    // Closes every window and file and ends the program without raising further events.
    // A test double records the call and returns; callers do nothing after it.
    virtual void endProgram() = 0;
};

} // namespace gyrelle
