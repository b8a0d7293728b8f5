// The process services on Windows.
#pragma once

#include "platform/win32/Win32.h"
#include "ports/ProcessServices.h"

#include <filesystem>
#include <string>

namespace gyrelle {

// Process services on Windows.
class Win32Process final : public ProcessServices {
public:
    // A named mutex in the session's namespace, held for the life of the process; the
    // system releases it on any end, so a dead copy never blocks the next.
    bool previousInstanceRunning(std::string_view opening) override;
    // What follows the program path on the process's own command line.
    std::string argumentText() override;
    // ExitProcess: no destructor and no further message of ours runs. A window disabled
    // until the end is enabled first.
    void endProgram() override;

    // Disables another program's window while ours is open over it (the settings' owner),
    // until the program ends: then it is enabled again, and activated when this program has
    // the activation to give. A window already disabled, or none, is left as it is.
    void disableUntilEnd(HWND window);

    // gyrelle.ini in the Windows folder the system reports ("C:\Windows" nearly everywhere).
    static std::filesystem::path settingsPath();

private:
    void enableAgain();

    HWND disabled_ = nullptr;
    bool tried_ = false;
    bool otherCopyRunning_ = false;
};

} // namespace gyrelle
