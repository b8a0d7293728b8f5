// The saver's random values, and the seed it takes from the clock.
#include "pattern/ClockRandomSource.h"

#include <chrono>

namespace gyrelle {

double ClockRandomSource::next() {
    constexpr double unit = 0x1.0p-53;
    return static_cast<double>(engine_() >> 11) * unit;
}

void ClockRandomSource::seedFromClock() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    engine_.seed(static_cast<std::uint64_t>(now.count()));
}

} // namespace gyrelle
