/*
 * Keeps a fixed table of paths that a signal handler unlinks before it lets the signal end the
 * program. The strings in `owned` hold the text, and `slots` publishes plain pointers to it, so
 * the handler needs no allocation. Registering a path installs the handler the first time and
 * takes a free slot; releasing it frees the slot.
 */
#include "platform/posix/RemoveOnSignal.h"

#include "platform/posix/EndingSignals.h"

#include <array>
#include <csignal>
#include <string>
#include <unistd.h>

namespace gyrelle {
namespace {

constexpr std::size_t slotCount = 8;

// Changed only with the ending signals blocked; the handler reads `slots` alone.
std::array<std::string, slotCount> owned;
std::array<const char* volatile, slotCount> slots{};

extern "C" void removeThenEnd(int signal) {
    for (const char* path : slots) {
        if (path != nullptr) {
            ::unlink(path);
        }
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal); // delivered as the handler returns, ending the program by the signal
}

sigset_t endingSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : endingSignals) {
        sigaddset(&set, signal);
    }
    return set;
}

void installOnce() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    struct sigaction action = {};
    action.sa_handler = &removeThenEnd;
    // The other ending signals wait while the handler runs, so none interrupts the removal
    // halfway.
    action.sa_mask = endingSet();
    for (const int signal : endingSignals) {
        struct sigaction old = {};
        sigaction(signal, nullptr, &old);
        if (old.sa_handler != SIG_IGN) {
            sigaction(signal, &action, nullptr);
        }
    }
}

} // namespace

bool removeOnEndingSignal(const std::filesystem::path& path) {
    const EndingSignalsDeferred deferred;
    installOnce();
    for (std::size_t i = 0; i < slotCount; ++i) {
        if (slots[i] == nullptr) {
            owned[i] = path.string();
            // Published only once the string is complete; null marks a free slot.
            slots[i] = owned[i].c_str();
            return true;
        }
    }
    return false;
}

void keepOnEndingSignal(const std::filesystem::path& path) {
    const EndingSignalsDeferred deferred;
    for (std::size_t i = 0; i < slotCount; ++i) {
        if (slots[i] != nullptr && owned[i] == path.string()) {
            // Withdrawn before the text is cleared, so no pointer outlives it. The loop goes on,
            // since a path registered twice holds two slots.
            slots[i] = nullptr;
            owned[i].clear();
        }
    }
}

} // namespace gyrelle
