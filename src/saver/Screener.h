#pragma once

#include "platform/Cursor.h"
#include "platform/DrawingSurface.h"
#include "platform/ProcessServices.h"
#include "platform/RandomSource.h"
#include "platform/Timer.h"
#include "startup/Module11.h"

#include <filesystem>

namespace gyrelle {

// What the saver window draws on, listens through and ends with.
struct ScreenerPlatform {
    DrawingSurface& surface;
    RandomSource& random;
    Cursor& cursor;
    ProcessServices& process;
    Timer& timer;
};

// The widest line a hand-edited file can ask for; the settings dialog offers at most 17.
constexpr int maxDrawWidth = 100;

// The full-screen saver window: one handler per event. Input only requests the end; the next
// tick acts on it. When the delay leaves the timer stopped no tick will come, so input ends
// the saver at once instead.
class screener {
public:
    screener(Module11& module, const ScreenerPlatform& platform,
             std::filesystem::path settingsPath);

    void Form_Load();
    void Form_Click();
    void Form_KeyDown();
    void Form_KeyPress();
    void Form_MouseMove();
    void Form_LostFocus();
    void Timer1_Timer();

    bool quitRequested = false;

private:
    void requestQuit();

    Module11& module_;
    ScreenerPlatform platform_;
    std::filesystem::path settingsPath_;
    bool timerRunning_ = false;
};

// The interval the timer gets for a delay: rounded, halves to even, and bounded to what the
// timer takes; 0 (stopped) for 0, unset or negative.
int timerIntervalFor(SettingValue delayMs);

} // namespace gyrelle
