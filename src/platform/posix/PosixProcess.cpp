// The POSIX process services: the per-user lock, the arguments, the end and its signals.
#include "platform/posix/PosixProcess.h"

#include "platform/posix/EndingSignals.h"
#include "platform/posix/UserEntry.h"
#include "settings/SettingsPath.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace gyrelle {
namespace {

// Where the watcher forwards the ending signals; none: they end the program quietly.
std::atomic<int> signalWriteEnd = -1;

std::string joinArguments(int argc, char** argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            text += ' ';
        }
        text += argv[i];
    }
    return text;
}

// HOME, else the password database's home.
std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return home;
    }
    const std::optional<std::filesystem::path> entered = passwordHome(getuid());
    return entered ? entered->string() : std::string();
}

// Runs on the signal watcher's thread, outside every deferral.
void actOnEndingSignal(int signal) {
    const int fd = signalWriteEnd.load();
    if (fd < 0) {
        _exit(0);
    }
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t ignored = ::write(fd, &byte, 1);
}

void sayNoLock(const std::filesystem::path& file, const std::error_code& error,
               std::string_view opening) {
    const std::string what(opening);
    std::fprintf(stderr, "gyrelle: no lock could be had in %s (%s), so the %s is not started\n",
                 file.c_str(), error.message().c_str(), what.c_str());
}

} // namespace

PosixProcess::PosixProcess(int argc, char** argv, ExitFunction exit, std::filesystem::path lockFile)
    : arguments_(joinArguments(argc, argv)), exit_(exit), lockFile_(std::move(lockFile)) {}

bool PosixProcess::previousInstanceRunning(std::string_view opening) {
    if (lockTried_) {
        return otherCopyRunning_;
    }
    lockTried_ = true;
    std::vector<std::filesystem::path> files{lockFile_};
    std::error_code error = lockFile_.empty() ? userLockFiles(getuid(), files) : std::error_code();
    std::filesystem::path refused = files.empty() ? std::filesystem::path() : files.back();
    for (std::size_t i = 0; !error && !otherCopyRunning_ && i < files.size(); ++i) {
        UserLock lock;
        error = lock.acquire(files[i], otherCopyRunning_);
        refused = files[i];
        locks_.push_back(std::move(lock));
    }
    if (error) {
        sayNoLock(refused, error, opening);
        otherCopyRunning_ = true;
    }
    return otherCopyRunning_;
}

std::string PosixProcess::argumentText() {
    return arguments_;
}

bool PosixProcess::hostNamesAWindow() {
    return std::getenv("XSCREENSAVER_WINDOW") != nullptr;
}

void PosixProcess::endProgram() {
    exit_();
}

std::filesystem::path PosixProcess::settingsPath() const {
    const std::filesystem::path path =
        linuxSettingsPath(std::getenv("XDG_CONFIG_HOME"), homeFolder().c_str());
    if (!path.empty()) {
        std::error_code ignored; // the loader falls back to the defaults if this fails
        std::filesystem::create_directories(path.parent_path(), ignored);
    }
    return path;
}

void PosixProcess::endQuietlyOnSignals() {
    watchEndingSignals(&actOnEndingSignal);
}

int PosixProcess::signalsToDescriptor() {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return -1; // the signals keep ending the program quietly
    }
    signalWriteEnd = ends[1];
    watchEndingSignals(&actOnEndingSignal);
    return ends[0];
}

void PosixProcess::takeSignals(int descriptor) {
    char bytes[16];
    while (::read(descriptor, bytes, sizeof bytes) > 0) {
    }
}

void PosixProcess::quickExit() {
    // Nothing is flushed and no destructor runs; the X server or compositor removes our
    // windows, and with them the hidden cursor, when the connection closes.
    std::_Exit(0);
}

} // namespace gyrelle
