// The saver's Qt surface: what a pattern costs on the image the saver window shows.
#include "Patterns.h"

#include "pattern/Tracer.h"
#include "platform/qt/QtImageSurface.h"
#include "raster/PixelSurface.h"
#include "saver/ScreenerDesign.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace gyrelle::bench {
namespace {

// The image and surface the saver draws on, as it sets them up; after drawing, the saver takes
// the changed tiles as a region.
struct SaverImage {
    SaverImage(int width, int height) : image(width, height, QImage::Format_RGB32) {
        image.fill(Qt::black);
    }
    QImage image;
    QtImageSurface surface{image};
};

// The unit: the whole image filled black, as the surface's first clear fills it (later clears
// fill only what was drawn since, which costs next to nothing when nothing was). The fill
// alone: taking the changed area is the tracker's work, which the figures measure, not the
// unit they are measured in.
void clearQt(benchmark::State& state, int width, int height) {
    SaverImage target(width, height);
    auto* pixels = reinterpret_cast<std::uint32_t*>(target.image.bits());
    PixelSurface whole(pixels, width, height, target.image.bytesPerLine() / 4, 1,
                       screenerDesign.backColor);
    for (auto _ : state) {
        whole.clearAll();
        benchmark::DoNotOptimize(pixels);
        benchmark::ClobberMemory();
    }
}

void traceQt(benchmark::State& state, int width, int height, int lineWidth) {
    SaverImage target(width, height);
    target.surface.setScale(-10, -10, 10, 10);
    target.surface.setDrawWidth(lineWidth);
    const PatternParams pattern = largestPattern();
    for (auto _ : state) {
        tracePattern(target.surface, pattern);
        benchmark::DoNotOptimize(target.surface.takeChangedRegion());
    }
}

void seededQt(benchmark::State& state) {
    std::vector<double> ticks;
    for (auto _ : state) {
        SaverImage target(1920, 1080);
        const auto times = timeTicks(target.surface, fixedSeed, seededTicks, [&] {
            benchmark::DoNotOptimize(target.surface.takeChangedRegion());
        });
        ticks.insert(ticks.end(), times.begin(), times.end());
    }
    state.counters["tick_median_ns"] = percentile(ticks, 0.5);
    state.counters["tick_p99_ns"] = percentile(ticks, 0.99);
}

BENCHMARK_CAPTURE(clearQt, hd, 1920, 1080)->Name("qt 1920x1080/clear");
BENCHMARK_CAPTURE(clearQt, uhd, 3840, 2160)->Name("qt 3840x2160/clear");
BENCHMARK_CAPTURE(traceQt, w1, 3840, 2160, 1)->Name("qt 3840x2160/largest, width 1");
BENCHMARK_CAPTURE(traceQt, w17, 3840, 2160, 17)->Name("qt 3840x2160/largest, width 17");
BENCHMARK(seededQt)->Name("qt 1920x1080/1000 seeded ticks")->Iterations(2);

} // namespace
} // namespace gyrelle::bench
