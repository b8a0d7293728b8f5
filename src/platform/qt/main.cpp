// The Linux program: answers --help and --version, then opens the dialog or the saver.
#include "pattern/ClockRandomSource.h"
#include "platform/posix/PosixProcess.h"
#include "platform/qt/QtDialog.h"
#include "platform/qt/QtEmbeddedSaver.h"
#include "platform/qt/QtNoDisplay.h"
#include "platform/qt/QtProgramIcon.h"
#include "platform/qt/QtSaver.h"
#include "platform/qt/QtSessionEnd.h"
#include "startup/CommandLine.h"
#include "startup/Module11.h"

#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace {

// With no home at all there is nowhere to read settings from or write them to.
std::filesystem::path saverSettingsPath(const gyrelle::PosixProcess& process) {
    std::filesystem::path path = process.settingsPath();
    if (path.empty()) {
        std::fputs(
            "gyrelle: no place for a settings file (neither XDG_CONFIG_HOME nor HOME names a "
            "folder, and the user has no home folder), so the saver runs on the defaults\n",
            stderr);
    }
    return path;
}

} // namespace

int main(int argc, char** argv) {
    // A person at a terminal asking: answered before any lock, signal handler or display.
    if (const auto text = gyrelle::informationAsked(argc, argv, GYRELLE_VERSION)) {
        return std::fputs(text->c_str(), stdout) < 0 || std::fflush(stdout) != 0 ? 1 : 0;
    }
    gyrelle::PosixProcess::endQuietlyOnSignals();
    // Process-wide: alive until the program ends, which never returns from an immediate end.
    static gyrelle::Module11 module;
    static gyrelle::PosixProcess process(argc, argv);
    // Startup needs no display, so a run that opens nothing never connects to one.
    const gyrelle::StartMode mode = gyrelle::startup(module, process);
    if (mode == gyrelle::StartMode::None) {
        if (const auto hint = gyrelle::nothingOpenedHint(process.argumentText());
            hint && isatty(2)) {
            std::fputs(hint->c_str(), stderr);
        }
        return 0;
    }
    std::optional<gyrelle::NoDisplayGuard> noDisplay(std::in_place);
    QApplication app(argc, argv);
    noDisplay.reset();
    if (!gyrelle::displayShowsColour(mode)) {
        return 1;
    }
    gyrelle::useProgramIcon();
    if (mode == gyrelle::StartMode::Dialog) {
        gyrelle::closeWindowsOnEndingSignals();
        gyrelle::openSettingsDialog(module, process);
        return QApplication::exec();
    }
    gyrelle::ClockRandomSource random;
    const std::filesystem::path settingsPath = saverSettingsPath(process);
    // Under a screen-saver daemon: draw in the window it hands over instead of full screen.
    if (mode == gyrelle::StartMode::HostedSaver) {
        if (const auto host = gyrelle::hostWindowFromEnvironment()) {
            gyrelle::QtEmbeddedSaver embedded(module, process, random, settingsPath, *host);
            embedded.open();
            return QApplication::exec();
        }
        if (!gyrelle::hostedSaverMayRunFullScreen(process)) {
            return 0;
        }
    }
    gyrelle::QtSaver saver(module, process, random, settingsPath);
    saver.open();
    return QApplication::exec();
}
