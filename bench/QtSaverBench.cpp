// The saver window end to end: a tick of the real QtSaver on the offscreen platform, drawn
// straight into the window's backing store and flushed, as on X.
#include "OpenSaver.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace gyrelle::bench {
namespace {

// One application for the run, on one 1920x1080 offscreen screen (the Xvfb of scripts/bench).
// It is never destroyed: destroyed at exit, after Qt's own globals, it crashes.
void ensureApplication() {
    static QApplication* app = nullptr;
    if (app != nullptr) {
        return;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" GYRELLE_BENCH_SCREEN);
    qputenv("QT_LOGGING_RULES", "default.warning=false"); // raise() is not offscreen's
    static int argc = 1;
    static char name[] = "gyrelle_bench";
    static char* argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
}

void seededSaver(benchmark::State& state) {
    ensureApplication();
    std::vector<double> ticks;
    for (auto _ : state) {
        OpenSaver saver;
        const auto times = timeEach(seededTicks, [&] { saver.tickAndPresent(); });
        ticks.insert(ticks.end(), times.begin(), times.end());
        benchmark::DoNotOptimize(saver.saver().windows().size());
    }
    state.counters["tick_median_ns"] = percentile(ticks, 0.5);
    state.counters["tick_p99_ns"] = percentile(ticks, 0.99);
}

BENCHMARK(seededSaver)
    ->Name("qt 1920x1080/1000 seeded ticks presented by the saver window")
    ->Iterations(2);

} // namespace
} // namespace gyrelle::bench
