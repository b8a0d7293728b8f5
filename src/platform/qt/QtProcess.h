#pragma once

#include "platform/ProcessServices.h"

#include <filesystem>
#include <string>

namespace gyrelle {

// Process services on Linux. Needs no QApplication, so startup can route a run that opens
// nothing before any display connection is made.
class QtProcess final : public ProcessServices {
public:
    using ExitFunction = void (*)();

    // `exit` ends the process; tests replace it so the end can be observed.
    QtProcess(int argc, char** argv, ExitFunction exit = &quickExit);
    ~QtProcess() override;
    QtProcess(const QtProcess&) = delete;
    QtProcess& operator=(const QtProcess&) = delete;

    // Holds a per-user lock for the life of the process; the kernel drops it on any end,
    // crashes included, so a dead copy never blocks the next.
    bool previousInstanceRunning() override;
    // The arguments after the program path, joined by single spaces.
    std::string argumentText() override;
    // Ends at once: no destructor, no pending event and no handler of ours runs afterwards.
    void endProgram() override;

    // $XDG_CONFIG_HOME/gyrelle.ini or ~/.config/gyrelle.ini; creates the folder when missing.
    std::filesystem::path settingsPath() const;

    // SIGTERM, SIGINT and SIGHUP (an idle daemon stopping the saver) end the process the
    // same quiet way as endProgram.
    static void endQuietlyOnSignals();

    [[noreturn]] static void quickExit();

private:
    std::string arguments_;
    ExitFunction exit_;
    int lockFd_ = -1;
    bool lockTried_ = false;
    bool otherCopyRunning_ = false;
};

} // namespace gyrelle
