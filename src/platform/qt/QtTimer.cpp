// The saver's timer over a repeating QTimer.
#include "platform/qt/QtTimer.h"

#include <utility>

namespace gyrelle {

QtTimer::QtTimer(std::function<void()> onTick) {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, std::move(onTick));
}

void QtTimer::setInterval(int milliseconds) {
    if (milliseconds <= 0) {
        timer_.stop();
    } else {
        timer_.start(milliseconds);
    }
}

} // namespace gyrelle
