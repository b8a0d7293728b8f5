// The saver's timer over a repeating QTimer.
#pragma once

#include "ports/Timer.h"

#include <QTimer>

#include <functional>

namespace gyrelle {

// A repeating QTimer: the event loop sleeps between ticks, and a slow tick delays the next
// instead of letting missed ones pile up.
class QtTimer final : public Timer {
public:
    explicit QtTimer(std::function<void()> onTick);

    void setInterval(int milliseconds) override;

    bool isActive() const { return timer_.isActive(); }
    int interval() const { return timer_.interval(); }

private:
    QTimer timer_;
};

} // namespace gyrelle
