// The tracer's arithmetic alone: patterns traced onto a surface that only counts.
#include "CountingSurface.h"
#include "Patterns.h"

#include "pattern/Tracer.h"

#include <benchmark/benchmark.h>

namespace gyrelle::bench {
namespace {

void clearCounting(benchmark::State& state, int width, int height) {
    CountingSurface surface(width, height);
    for (auto _ : state) {
        surface.clear();
        // Keeps the compiler from dropping fills whose result nothing reads.
        benchmark::DoNotOptimize(surface.pixels());
        benchmark::ClobberMemory();
    }
}

void traceCounting(benchmark::State& state, PatternParams pattern) {
    CountingSurface surface(1, 1); // the size matters only to its clear
    surface.setScale(-10, -10, 10, 10);
    for (auto _ : state) {
        tracePattern(surface, pattern);
    }
    // The surface outlives the loop, so its points add up over all iterations; n points in a chain
    // make n - 1 segments. With 3003 points after 3 iterations, this gives 1001 - 1 = 1000.
    state.counters["segments"] =
        static_cast<double>(surface.points()) / static_cast<double>(state.iterations()) - 1;
}

void seededCounting(benchmark::State& state) {
    std::vector<double> ticks;
    for (auto _ : state) {
        // A fresh surface for each iteration, so that no pass starts from what the last one left;
        // the tick times of all passes are pooled for the percentiles.
        CountingSurface surface(1920, 1080);
        const auto times = timeTicks(surface, fixedSeed, seededTicks);
        ticks.insert(ticks.end(), times.begin(), times.end());
    }
    state.counters["tick_median_ns"] = percentile(ticks, 0.5);
    state.counters["tick_p99_ns"] = percentile(ticks, 0.99);
}

BENCHMARK_CAPTURE(clearCounting, hd, 1920, 1080)->Name("counting 1920x1080/clear");
BENCHMARK_CAPTURE(clearCounting, uhd, 3840, 2160)->Name("counting 3840x2160/clear");
BENCHMARK_CAPTURE(traceCounting, largest, largestPattern())->Name("counting 1920x1080/largest");
// The same trace under a second name: the ratio table picks the unit by the text before the slash,
// so this one is divided by the larger clear.
BENCHMARK_CAPTURE(traceCounting, largest, largestPattern())->Name("counting 3840x2160/largest");
BENCHMARK_CAPTURE(traceCounting, median, medianPattern())->Name("counting 1920x1080/median");
BENCHMARK(seededCounting)->Name("counting 1920x1080/1000 seeded ticks")->Iterations(3);

} // namespace
} // namespace gyrelle::bench
