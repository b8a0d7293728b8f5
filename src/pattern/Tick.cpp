// One timer tick of the saver: the end when asked, else the clear and one new pattern.
#include "pattern/Tick.h"

#include "pattern/DrawParams.h"
#include "pattern/Teeth.h"
#include "pattern/Tracer.h"

namespace gyrelle {

void endSaver(Cursor& cursor, ProcessServices& process) {
    cursor.showCursor(true);
    process.endProgram();
}

void runTick(const TickPlatform& platform, const Settings& settings, std::int64_t& patternsDrawn,
             bool quitRequested) {
    platform.surface.setScale(-10, -10, 10, 10);
    if (quitRequested) {
        endSaver(platform.cursor, platform.process);
        return;
    }
    PatternParams params = drawParams(platform.random, settings.colorChoice);
    params.ringTeeth = adjustTeeth(params.ringTeeth);
    params.wheelTeeth = adjustTeeth(params.wheelTeeth);
    ++patternsDrawn;
    // The count already includes the pattern about to be drawn, so a limit of 1 clears on each
    // tick. Clearing comes before tracing, or the new pattern would be wiped at once.
    if (static_cast<double>(patternsDrawn) >= settings.patternsBeforeErase.number()) {
        patternsDrawn = 0;
        platform.surface.clear();
    }
    tracePattern(platform.surface, params);
}

} // namespace gyrelle
