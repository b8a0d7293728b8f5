#pragma once

#include <csignal>
#include <pthread.h>

namespace gyrelle {

// The signals that ask the program to end: an idle daemon's SIGTERM, Ctrl+C, the session's
// hang-up.
inline constexpr int endingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The ending signals, and SIGQUIT, wait on this thread for the life of the object, so that
// what it guards is complete or rolled back before any of them acts.
class EndingSignalsDeferred {
public:
    EndingSignalsDeferred() {
        sigset_t deferred;
        sigemptyset(&deferred);
        for (const int signal : endingSignals) {
            sigaddset(&deferred, signal);
        }
        sigaddset(&deferred, SIGQUIT);
        pthread_sigmask(SIG_BLOCK, &deferred, &previous_);
    }
    ~EndingSignalsDeferred() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    EndingSignalsDeferred(const EndingSignalsDeferred&) = delete;
    EndingSignalsDeferred& operator=(const EndingSignalsDeferred&) = delete;

private:
    sigset_t previous_{};
};

} // namespace gyrelle
