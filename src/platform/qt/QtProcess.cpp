#include "platform/qt/QtProcess.h"

#include "settings/SettingsPath.h"

#include <QStandardPaths>
#include <QString>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace gyrelle {
namespace {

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

std::string lockPath() {
    // The runtime folder is per user and private; Qt falls back to one under /tmp when
    // XDG_RUNTIME_DIR is unset.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        return {};
    }
    return (folder + QStringLiteral("/gyrelle.lock")).toStdString();
}

const char* homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return home;
    }
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr ? entry->pw_dir : nullptr;
}

extern "C" void endOnSignal(int) {
    _exit(0);
}

} // namespace

QtProcess::QtProcess(int argc, char** argv, ExitFunction exit)
    : arguments_(joinArguments(argc, argv)), exit_(exit) {}

QtProcess::~QtProcess() {
    if (lockFd_ >= 0) {
        ::close(lockFd_);
    }
}

bool QtProcess::previousInstanceRunning() {
    if (lockTried_) {
        return otherCopyRunning_;
    }
    lockTried_ = true;
    const std::string path = lockPath();
    if (path.empty()) {
        return false;
    }
    // An flock belongs to the open file and goes with the process however it ends. The file
    // itself is never removed: removing it would let a third copy lock a fresh file.
    lockFd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) {
        return false; // no place for a lock: run rather than refuse
    }
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        otherCopyRunning_ = errno == EWOULDBLOCK;
        ::close(lockFd_);
        lockFd_ = -1;
    }
    return otherCopyRunning_;
}

std::string QtProcess::argumentText() {
    return arguments_;
}

void QtProcess::endProgram() {
    exit_();
}

std::filesystem::path QtProcess::settingsPath() const {
    const std::filesystem::path path =
        linuxSettingsPath(std::getenv("XDG_CONFIG_HOME"), homeFolder());
    if (!path.empty()) {
        std::error_code ignored; // the loader falls back to the defaults if this fails
        std::filesystem::create_directories(path.parent_path(), ignored);
    }
    return path;
}

void QtProcess::endQuietlyOnSignals() {
    struct sigaction action = {};
    action.sa_handler = &endOnSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

void QtProcess::quickExit() {
    // Nothing is flushed and no destructor runs; the X server or compositor removes our
    // windows, and with them the hidden cursor, when the connection closes.
    std::_Exit(0);
}

} // namespace gyrelle
