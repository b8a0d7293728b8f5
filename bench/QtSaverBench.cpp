// The saver window end to end: a tick of the real QtSaver on the offscreen platform, drawn
// straight into the window's backing store and flushed, as on X (where a platform's backing
// store does not keep its pixels, the tick's repaint, which the window's paint event copies,
// is delivered too).
#include "Patterns.h"

#include "platform/ClockRandomSource.h"
#include "platform/qt/QtSaver.h"
#include "startup/Module11.h"

#include <QApplication>
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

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

// The bench's fixed seed, whatever the clock says at load.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed) : random_(seed) {}
    double next() override { return random_.next(); }
    void seedFromClock() override {}

private:
    ClockRandomSource random_;
};

class BenchProcess final : public ProcessServices {
public:
    bool previousInstanceRunning(std::string_view) override { return false; }
    std::string argumentText() override { return "/s"; }
    void endProgram() override {}
};

// A saver opened with the default settings (a fresh settings folder) and shown.
class OpenSaver {
public:
    OpenSaver()
        : folder_(std::filesystem::temp_directory_path() /
                  ("gyrelle-bench-" + std::to_string(std::random_device{}()))) {
        std::filesystem::create_directories(folder_);
        saver_ = std::make_unique<QtSaver>(module_, process_, random_, folder_ / "gyrelle.ini");
        saver_->open();
        QCoreApplication::processEvents(); // shown and painted black once
    }
    ~OpenSaver() {
        saver_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    OpenSaver(const OpenSaver&) = delete;
    OpenSaver& operator=(const OpenSaver&) = delete;

    // What the event loop does at a timer tick: the tick, then any repaint it posted.
    void tickAndPresent() {
        saver_->tick();
        QCoreApplication::sendPostedEvents();
    }
    const QImage& image() const { return saver_->image(); }

private:
    std::filesystem::path folder_;
    Module11 module_;
    BenchProcess process_;
    SeededRandom random_{fixedSeed};
    std::unique_ptr<QtSaver> saver_;
};

void seededSaver(benchmark::State& state) {
    ensureApplication();
    std::vector<double> ticks;
    for (auto _ : state) {
        OpenSaver saver;
        const auto times = timeEach(seededTicks, [&] { saver.tickAndPresent(); });
        ticks.insert(ticks.end(), times.begin(), times.end());
        benchmark::DoNotOptimize(saver.image().constBits());
    }
    state.counters["tick_median_ns"] = percentile(ticks, 0.5);
    state.counters["tick_p99_ns"] = percentile(ticks, 0.99);
}

BENCHMARK(seededSaver)
    ->Name("qt 1920x1080/1000 seeded ticks presented by the saver window")
    ->Iterations(2);

} // namespace
} // namespace gyrelle::bench
