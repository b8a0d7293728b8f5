// The platform-free rasteriser alone, on a buffer of its own: what the Qt surface adds to it
// shows against the "qt" figures.
#include "Patterns.h"

#include "pattern/Tracer.h"
#include "raster/PixelSurface.h"
#include "saver/ScreenerDesign.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace gyrelle::bench {
namespace {

struct Buffer {
    Buffer(int w, int h)
        : pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0xff000000u),
          surface(pixels.data(), w, h, w, 1, screenerDesign.backColor) {}
    std::vector<std::uint32_t> pixels;
    PixelSurface surface;
};

void clearRaster(benchmark::State& state) {
    Buffer target(1920, 1080);
    for (auto _ : state) {
        target.surface.clearAll(); // the fill alone, as the Qt surface's unit
        benchmark::DoNotOptimize(target.pixels.data());
        benchmark::ClobberMemory();
    }
}

void seededRaster(benchmark::State& state) {
    std::vector<double> ticks;
    for (auto _ : state) {
        Buffer target(1920, 1080);
        const auto times = timeTicks(target.surface, fixedSeed, seededTicks, [&] {
            benchmark::DoNotOptimize(target.surface.takeChanged());
        });
        ticks.insert(ticks.end(), times.begin(), times.end());
        benchmark::DoNotOptimize(target.pixels.data());
    }
    state.counters["tick_median_ns"] = percentile(ticks, 0.5);
    state.counters["tick_p99_ns"] = percentile(ticks, 0.99);
}

BENCHMARK(clearRaster)->Name("raster 1920x1080/clear");
BENCHMARK(seededRaster)->Name("raster 1920x1080/1000 seeded ticks")->Iterations(2);

} // namespace
} // namespace gyrelle::bench
