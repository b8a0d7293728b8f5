// The POSIX process services: the per-user lock, the arguments, the end and its signals.
#pragma once

#include "platform/posix/UserLock.h"
#include "ports/ProcessServices.h"

#include <filesystem>
#include <string>
#include <vector>

namespace gyrelle {

// Process services on a POSIX system: the per-user lock, the arguments, the immediate end,
// the settings path and the signals that end the program. Needs no toolkit, so startup can
// route a run that opens nothing before any display connection is made.
class PosixProcess final : public ProcessServices {
public:
    using ExitFunction = void (*)();

    // `exit` ends the process; tests replace it so the end can be observed. The lock is
    // `lockFile` when one is given (tests), else where userLockFiles says.
    PosixProcess(int argc, char** argv, ExitFunction exit = &quickExit,
                 std::filesystem::path lockFile = {});

    // Holds the per-user lock for the life of the process. When no lock can be had, says why
    // on standard error, naming what is not opened, and answers true: better no saver than
    // two.
    bool previousInstanceRunning(std::string_view opening) override;
    // The arguments after the program path, joined by single spaces.
    std::string argumentText() override;
    // XSCREENSAVER_WINDOW is set; what it names is the realisation's to find out, and one
    // that names no window sends the saver full screen (hostedSaverMayRunFullScreen).
    bool hostNamesAWindow() override;
    // Ends at once: no destructor, no pending event and no handler of ours runs afterwards.
    void endProgram() override;

    // $XDG_CONFIG_HOME/gyrelle.ini or ~/.config/gyrelle.ini; creates the folder when missing.
    std::filesystem::path settingsPath() const;

    // SIGTERM, SIGINT and SIGHUP (an idle daemon stopping the saver) end the process the same
    // quiet way as endProgram, but never inside a save. A SIGHUP inherited as ignored (nohup)
    // stays ignored. Called before any other thread starts (see watchEndingSignals).
    static void endQuietlyOnSignals();
    // From now on those signals only make the returned descriptor readable (one byte each),
    // so that the event loop can end the program its own way.
    static int signalsToDescriptor();
    // Reads away what has arrived on that descriptor, so that it waits for the next signal.
    static void takeSignals(int descriptor);

    [[noreturn]] static void quickExit();

private:
    std::string arguments_;
    ExitFunction exit_;
    std::filesystem::path lockFile_;
    std::vector<UserLock> locks_; // held for the life of the process
    bool lockTried_ = false;
    bool otherCopyRunning_ = false;
};

} // namespace gyrelle
