// The signals that ask the program to end, and the one place that takes them.
#pragma once

#include <csignal>
#include <pthread.h>

namespace gyrelle {

// The signals that ask the program to end: an idle daemon's SIGTERM, Ctrl+C, the session's
// hang-up.
inline constexpr int endingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The one installer of the ending signals, for the saver and the render tool alike. Blocks
// them in the calling thread, which must be the only one yet: every thread started later (the
// toolkit's among them) inherits the block, so none of them can be cut short by one. From
// then on a thread of its own waits for them and hands each to `action`, never while an
// EndingSignalsDeferred is alive on any thread. A hang-up that whoever started us ignored
// stays ignored; SIGTERM and SIGINT are taken even then. Only the first call starts the
// thread; the action is the first call's too.
void watchEndingSignals(void (*action)(int signal));

// Ends the process by `signal`, as its default action would: for an action that has done its
// part first.
[[noreturn]] void endBySignal(int signal);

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
