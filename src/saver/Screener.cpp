// The saver window `screener`: one handler per event of the window.
#include "saver/Screener.h"

#include "pattern/Tick.h"
#include "settings/SettingsFile.h"
#include "settings/WholeNumber.h"

#include <utility>

namespace gyrelle {

int timerIntervalFor(SettingValue delayMs) {
    // A delay of 0.5 gives 0, a stopped timer, while 1.5 gives 2.
    return roundHalfEven(delayMs.number(), 0, Timer::maxIntervalMs);
}

screener::screener(Module11& module, const ScreenerPlatform& platform,
                   std::filesystem::path settingsPath)
    : module_(module), platform_(platform), settingsPath_(std::move(settingsPath)) {}

void screener::Form_Load() {
    loadSettings(module_.settings, settingsPath_);
    interval_ = timerIntervalFor(module_.settings.delayMs);
    platform_.timer.setInterval(interval_);
    platform_.cursor.showCursor(false);
    // A width that rounds below 1 (only a hand-edited file holds one) draws 1 pixel wide.
    if (module_.settings.drawWidth.number() != 0) {
        platform_.surface.setDrawWidth(
            roundHalfEven(module_.settings.drawWidth.number(), 1, maxDrawWidth));
    }
    module_.patternsDrawn = patternsDrawnAtLoad;
    platform_.random.seedFromClock();
}

DisplayLayout screener::displaysChanged(std::span<const Monitor> monitors,
                                        std::optional<PointerPosition> pointer) {
    if (pointer) {
        setPointerBaseline(*pointer);
    }
    return layOutDisplays(monitors);
}

void screener::Form_Click() {
    requestQuit();
}

void screener::Form_KeyDown() {
    requestQuit();
}

void screener::Form_KeyPress() {
    requestQuit();
}

void screener::Form_MouseMove(PointerPosition at) {
    // Without a baseline pointer_ is empty and equals no position, so the first report then counts
    // as a move.
    if (pointer_ == at) {
        return;
    }
    pointer_ = at;
    ++module_.mouseMoveCount;
    // Five changes of position are tolerated; the sixth asks for the end.
    if (module_.mouseMoveCount > 5) {
        requestQuit();
    }
}

void screener::Form_MouseWheel() {
    requestQuit();
}

void screener::Form_LostFocus() {}

// Keys typed from now on would reach the other program's window, which the saver's windows
// hide: the saver goes at once, not at the next tick.
void screener::App_Deactivate() {
    quitRequested = true;
    end();
}

void screener::Form_Unload() {
    end();
}

void screener::Timer1_Timer() {
    if (ended_) {
        return;
    }
    // Set before runTick, so that an unload arriving while the tick ends the program finds nothing
    // left to do.
    ended_ = quitRequested; // the tick ends the program when asked to
    runTick({platform_.surface, platform_.random, platform_.cursor, platform_.process},
            module_.settings, module_.patternsDrawn, quitRequested);
}

void screener::requestQuit() {
    if (interval_ == 0) {
        quitRequested = true;
        end();
        return;
    }
    // Once only: setting the interval restarts the timer, and a stream of input would put the
    // tick off for good.
    if (!quitRequested && interval_ > longestWaitForEndMs) {
        // A delay of 60000 ms drops to 2010 here; one of 300 ms keeps its running tick.
        interval_ = longestWaitForEndMs;
        platform_.timer.setInterval(interval_);
    }
    quitRequested = true;
}

void screener::end() {
    if (ended_) {
        return;
    }
    ended_ = true;
    endSaver(platform_.cursor, platform_.process);
}

} // namespace gyrelle
