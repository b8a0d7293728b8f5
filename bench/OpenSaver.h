// The real Qt saver opened for a benchmark, from a fixed seed and the default settings.
#pragma once

#include "Patterns.h"

#include "pattern/ClockRandomSource.h"
#include "platform/qt/QtSaver.h"
#include "startup/Module11.h"

#include <QCoreApplication>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace gyrelle::bench {

// The benchmarks' fixed seed, whatever the clock says at load.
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

// The real saver opened with the default settings (a fresh settings folder) and shown.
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
    const QtSaver& saver() const { return *saver_; }

private:
    std::filesystem::path folder_;
    Module11 module_;
    BenchProcess process_;
    SeededRandom random_{fixedSeed};
    std::unique_ptr<QtSaver> saver_;
};

} // namespace gyrelle::bench
