// The benchmarks' patterns and seeds, and the timing of ticks.
#pragma once

#include "pattern/PatternParams.h"
#include "ports/DrawingSurface.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace gyrelle::bench {

// The largest pattern the tick can invent: 140 turns, 17,766 segments.
inline PatternParams largestPattern() {
    return {255, 0, 255, PatternKind::Outside, 0.0, 0.0, 306, 280, 3.2};
}

// A pattern of the median size over many ticks: 5 turns, 756 segments.
inline PatternParams medianPattern() {
    return {0, 255, 255, PatternKind::Outside, -1.2, 0.7, 48, 30, 1.4};
}

constexpr std::uint64_t fixedSeed = 20240601;
constexpr int seededTicks = 1000;

// Runs `ticks` ticks of a fresh saver with the default settings from `seed` and returns the
// time each took in nanoseconds; `afterTick` runs inside the timing (what the saver does
// after drawing, such as taking the changed area).
std::vector<double> timeTicks(DrawingSurface& surface, std::uint64_t seed, int ticks,
                              const std::function<void()>& afterTick = {});

// Runs `step` `count` times and returns the time each took in nanoseconds.
std::vector<double> timeEach(int count, const std::function<void()>& step);

// The value below which `share` of the sorted `values` lie (0.5 the median, 0.99 the 99th
// percentile); sorts them.
double percentile(std::vector<double>& values, double share);

} // namespace gyrelle::bench
