// The saver's ticks from a fixed seed, with no window: for the render tool and the benches.
#pragma once

#include "pattern/ClockRandomSource.h"
#include "pattern/Tick.h"

#include <cstdint>

namespace gyrelle {

// The saver's own sequence of ticks from a fixed seed, headless: the first tick clears, as a
// fresh saver window's does, and no tick is ever asked to quit.
class TickSequence {
public:
    TickSequence(std::uint64_t seed, const Settings& settings)
        : random_(seed), settings_(settings) {}

    void tick(DrawingSurface& surface) {
        runTick({surface, random_, cursor_, process_}, settings_, patternsDrawn_, false);
    }

private:
    // Only the quitting tick touches these.
    class NoProcess final : public ProcessServices {
    public:
        bool previousInstanceRunning(std::string_view) override { return false; }
        std::string argumentText() override { return {}; }
        void endProgram() override {}
    };

    ClockRandomSource random_;
    Settings settings_;
    CountingCursor cursor_;
    NoProcess process_;
    std::int64_t patternsDrawn_ = patternsDrawnAtLoad;
};

} // namespace gyrelle
