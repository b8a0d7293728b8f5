// The ending signals held back process-wide: one thread waits for them, and it acts on one
// only when no thread is inside a deferral.
#include "platform/posix/EndingSignals.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace gyrelle {
namespace {

std::mutex deferralMutex;
std::condition_variable deferralsEnded;
int openDeferrals = 0; // guarded by deferralMutex

// The rule for an ending signal ignored at start. A program started under nohup keeps SIGHUP
// ignored: its user asked it to outlive the terminal. SIGINT says no such thing: a shell
// starts every background job with it ignored (an idle daemon's saver among them), and
// SIGTERM is how a daemon stops us; both are taken whatever we inherited.
bool staysIgnored(int signal) {
    struct sigaction old = {};
    sigaction(signal, nullptr, &old);
    return signal == SIGHUP && old.sa_handler == SIG_IGN;
}

sigset_t waitedSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : endingSignals) {
        // Blocked, even an ignored signal is kept pending and taken by the watcher.
        if (!staysIgnored(signal)) {
            sigaddset(&set, signal);
        }
    }
    return set;
}

[[noreturn]] void watch(sigset_t set, void (*action)(int)) {
    for (;;) {
        int signal = 0;
        if (sigwait(&set, &signal) != 0) {
            continue;
        }
        std::unique_lock lock(deferralMutex);
        deferralsEnded.wait(lock, [] { return openDeferrals == 0; });
        action(signal); // under the lock: no deferral begins until it returns
    }
}

} // namespace

void watchEndingSignals(void (*action)(int signal)) {
    static const bool started = [action] {
        const sigset_t set = waitedSignals();
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
        std::thread(watch, set, action).detach();
        return true;
    }();
    (void)started;
}

void endBySignal(int signal) {
    std::signal(signal, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    std::raise(signal); // delivered to this thread as the call returns, ending the process
    std::_Exit(128 + signal);
}

EndingSignalsDeferred::EndingSignalsDeferred() {
    sigset_t deferred;
    sigemptyset(&deferred);
    for (const int signal : endingSignals) {
        sigaddset(&deferred, signal);
    }
    sigaddset(&deferred, SIGQUIT);
    pthread_sigmask(SIG_BLOCK, &deferred, &previous_);
    const std::lock_guard lock(deferralMutex);
    ++openDeferrals;
}

EndingSignalsDeferred::~EndingSignalsDeferred() {
    {
        const std::lock_guard lock(deferralMutex);
        --openDeferrals;
    }
    deferralsEnded.notify_all();
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

} // namespace gyrelle
