#pragma once

#include "platform/ProcessServices.h"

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
    // ExitProcess: no destructor and no further message of ours runs.
    void endProgram() override;

    // gyrelle.ini in the Windows folder the system reports ("C:\Windows" nearly everywhere).
    static std::filesystem::path settingsPath();

private:
    bool tried_ = false;
    bool otherCopyRunning_ = false;
};

} // namespace gyrelle
