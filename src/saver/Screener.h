// The saver window `screener`: one handler per event, and what it draws on and ends with.
#pragma once

#include "ports/Cursor.h"
#include "ports/DrawingSurface.h"
#include "ports/ProcessServices.h"
#include "ports/RandomSource.h"
#include "ports/Timer.h"
#include "saver/Displays.h"
#include "startup/Module11.h"

#include <filesystem>
#include <optional>
#include <span>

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

// The longest wait between input and the end: the settings dialog's longest delay. A delay
// beyond it (only a hand-edited file holds one) is cut short once the end is asked for.
constexpr int longestWaitForEndMs = 2010;

// The full-screen saver window: one handler per event. Input only requests the end; the next
// tick acts on it, at most longestWaitForEndMs later. When the delay leaves the timer stopped
// no tick will come, so input ends the saver at once instead. The program ends once: after
// the end, events do nothing (one key raises key down and key press, and a test's end
// returns).
//
// The window's own loss of focus (to another of the saver's windows) is no input. The
// program losing the activation to another program ends it at once: keys would go on to a
// window the saver hides, and waiting for the tick would hand that window every key typed
// meanwhile.
//
// Only a change of the pointer's position is a mouse move. Windows and Wine send one move at
// the pointer's position when a window appears, and compositors re-send one on a change of
// focus; the realisation gives the position at opening as the baseline.
class screener {
public:
    screener(Module11& module, const ScreenerPlatform& platform,
             std::filesystem::path settingsPath);

    void Form_Load();
    void Form_Click();
    void Form_KeyDown();
    void Form_KeyPress();
    void Form_MouseMove(PointerPosition at);
    void Form_MouseWheel();
    void Form_LostFocus();
    void Form_Unload(); // closed by the user or the system: ends at once, the cursor shown
    // Another program's window took the activation from the program.
    void App_Deactivate();
    void Timer1_Timer();

    // Where the pointer is without a move: as the window opens, or as it enters a window.
    void setPointerBaseline(PointerPosition at) { pointer_ = at; }

    // Monitors came, went or changed size: the windows and the picture the saver takes again.
    // Replacing the windows is no input, though the system may move the pointer and the new
    // windows report it: where it is now (when the platform can tell) is the new baseline.
    DisplayLayout displaysChanged(std::span<const Monitor> monitors,
                                  std::optional<PointerPosition> pointer);

    // The timer's interval in milliseconds, 0 while it is stopped.
    int interval() const { return interval_; }

    bool quitRequested = false;

private:
    void requestQuit();
    void end();

    Module11& module_;
    ScreenerPlatform platform_;
    std::filesystem::path settingsPath_;
    int interval_ = 0; // the timer's, 0 when stopped
    bool ended_ = false;
    std::optional<PointerPosition> pointer_;
};

// The interval the timer gets for a delay: rounded, halves to even, and bounded to what the
// timer takes; 0 (stopped) for 0, unset or negative.
int timerIntervalFor(SettingValue delayMs);

} // namespace gyrelle
