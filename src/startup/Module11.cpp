// The start of the program: which window the arguments open.
#include "startup/Module11.h"

#include <string>

namespace gyrelle {
namespace {

// Only ASCII letters fold: the two characters that matter are "/" and a letter.
std::string lowerPrefix(const std::string& text, std::size_t length) {
    // Text shorter than the length is taken whole, so an empty argument gives an empty prefix and
    // starts nothing.
    std::string prefix = text.substr(0, length);
    for (char& c : prefix) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return prefix;
}

} // namespace

StartMode startup(Module11& state, ProcessServices& process) {
    const std::string mode = lowerPrefix(process.argumentText(), 2);
    if (mode == "/c") {
        return process.previousInstanceRunning("settings dialog") ? StartMode::None
                                                                  : StartMode::Dialog;
    }
    if (mode != "/s") {
        return StartMode::None;
    }
    const bool hosted = process.hostNamesAWindow();
    if (!hosted && process.previousInstanceRunning("saver")) {
        return StartMode::None;
    }
    state.mouseMoveCount = 0;
    return hosted ? StartMode::HostedSaver : StartMode::Saver;
}

bool hostedSaverMayRunFullScreen(ProcessServices& process) {
    return !process.previousInstanceRunning("saver");
}

} // namespace gyrelle
