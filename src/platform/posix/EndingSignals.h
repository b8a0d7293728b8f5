#pragma once

#include <csignal>
#include <pthread.h>

namespace gyrelle {

// The signals that ask the program to end: an idle daemon's SIGTERM, Ctrl+C, the session's
// hang-up.
inline constexpr int endingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Blocks the ending signals in the calling thread, which must be the only one yet: every
// thread started later (the toolkit's among them) inherits the block, so none of them can be
// cut short by one. From then on a thread of its own waits for them and hands each to
// `action`, never while an EndingSignalsDeferred is alive on any thread. A hang-up ignored by
// whoever started us (nohup) stays ignored. Only the first call starts the thread; the
// action is the first call's too.
void watchEndingSignals(void (*action)(int signal));

// While alive, no ending signal acts: what it guards is complete or rolled back first. Held
// on the calling thread by its signal mask (for a program that handles the signals itself,
// and SIGQUIT too), and on every thread by holding off the watcher above.
class EndingSignalsDeferred {
public:
    EndingSignalsDeferred();
    ~EndingSignalsDeferred();
    EndingSignalsDeferred(const EndingSignalsDeferred&) = delete;
    EndingSignalsDeferred& operator=(const EndingSignalsDeferred&) = delete;

private:
    sigset_t previous_{};
};

} // namespace gyrelle
