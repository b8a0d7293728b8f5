// The saver's timer on Win32, as the message loop's wait.
#pragma once

#include "platform/win32/Win32.h"
#include "ports/Timer.h"

namespace gyrelle {

// The saver's ticks as the time its message loop waits for messages: a wait that times out
// is the tick. Under Wine such a tick costs one request to its server, the wait itself, where
// a WM_TIMER costs that wait, the request for the message, the look for another, and the wait
// mask set again; a waitable timer's wake sets the mask again too. Missed ticks do not pile
// up: a late tick comes at once and the ones missed meanwhile are dropped. Intervals below
// 10 ms are raised to 10 ms, as SetTimer's are.
class Win32Timer final : public Timer {
public:
    // Milliseconds since some fixed moment, never going back.
    using Clock = ULONGLONG (*)();
    // GetTickCount64's count, unless another clock is given (a test's).
    explicit Win32Timer(Clock clock = systemClock);

    // Restarts the timer: the first tick comes one interval from now.
    void setInterval(int milliseconds) override;
    // How long the message loop may wait before the next tick: INFINITE while stopped.
    DWORD untilDue() const;
    // Whether a tick is due now; if so, the next is due an interval after it was.
    bool takeTick();

private:
    static ULONGLONG systemClock();

    Clock now_;
    ULONGLONG interval_ = 0; // 0 while stopped
    ULONGLONG due_ = 0;      // the clock's count
};

} // namespace gyrelle
