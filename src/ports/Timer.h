// The window's timer as the core sees it.
#pragma once

namespace gyrelle {

// Raises a tick every interval while the interval is not 0. A slow tick delays the next;
// missed ticks do not pile up.
class Timer {
public:
    // The largest interval both platforms' timers take.
    static constexpr int maxIntervalMs = 0x7fffffff;

    virtual ~Timer() = default;
    // Whole milliseconds, 0 .. maxIntervalMs; 0 stops the timer.
    virtual void setInterval(int milliseconds) = 0;
};

} // namespace gyrelle
