// Timing each step of a run, and the ticks of a seeded saver.
#include "Patterns.h"

#include "pattern/TickSequence.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace gyrelle::bench {
// Reserving first means no push_back has to reallocate during the run, and each result is stored
// after the second clock reading, outside the measured time.
std::vector<double> timeEach(int count, const std::function<void()>& step) {
    std::vector<double> nanoseconds;
    nanoseconds.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step();
        const auto stop = std::chrono::steady_clock::now();
        nanoseconds.push_back(std::chrono::duration<double, std::nano>(stop - start).count());
    }
    return nanoseconds;
}

std::vector<double> timeTicks(DrawingSurface& surface, std::uint64_t seed, int ticks,
                              const std::function<void()>& afterTick) {
    TickSequence sequence(seed, defaultSettings());
    return timeEach(ticks, [&] {
        sequence.tick(surface);
        // An empty function, the default argument, would throw when called, so it is tested first.
        if (afterTick) {
            afterTick();
        }
    });
}

double percentile(std::vector<double>& values, double share) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    // The nearest rank, counted from 1: ten values at a share of 0.5 give rank 5, so index 4. The
    // clamp keeps a share of 0 on the first value.
    const auto rank =
        static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

} // namespace gyrelle::bench
