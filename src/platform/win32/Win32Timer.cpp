// The saver's timer on Win32: the wait for messages that times out is the tick.
#include "platform/win32/Win32Timer.h"

#include <algorithm>

namespace gyrelle {
namespace {

constexpr ULONGLONG shortestInterval = 10; // USER_TIMER_MINIMUM
// A wait may end a millisecond before the count reaches its end: that is the tick, not a
// wait of another millisecond.
constexpr ULONGLONG earlyEnough = 1;

} // namespace

Win32Timer::Win32Timer(Clock clock) : now_(clock) {}

ULONGLONG Win32Timer::systemClock() {
    return GetTickCount64();
}

void Win32Timer::setInterval(int milliseconds) {
    if (milliseconds <= 0) {
        interval_ = 0;
        return;
    }
    interval_ = std::max(static_cast<ULONGLONG>(milliseconds), shortestInterval);
    due_ = now_() + interval_;
}

DWORD Win32Timer::untilDue() const {
    if (interval_ == 0) {
        return INFINITE;
    }
    const ULONGLONG now = now_();
    // At most 0x7fffffff ms, below INFINITE.
    return now >= due_ ? 0 : static_cast<DWORD>(due_ - now);
}

bool Win32Timer::takeTick() {
    const ULONGLONG now = now_();
    if (interval_ == 0 || now + earlyEnough < due_) {
        return false;
    }
    due_ += interval_;
    if (due_ <= now) { // late by an interval or more: the ticks missed meanwhile are dropped
        due_ = now + interval_;
    }
    return true;
}

} // namespace gyrelle
