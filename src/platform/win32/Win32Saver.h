#pragma once

#include "platform/win32/Win32.h"
#include "platform/win32/Win32Cursor.h"
#include "platform/win32/Win32ImageSurface.h"
#include "platform/win32/Win32Timer.h"
#include "saver/Screener.h"

#include <filesystem>
#include <vector>

namespace gyrelle {

// Every monitor, in the virtual screen's physical pixels (the process is DPI aware), its
// density as its pixel ratio; the whole screen as the primary where the system lists none.
std::vector<Monitor> allMonitors();

// The saver window `screener` on Win32: a window as the design has it on every monitor; the
// one the display step names shows the pattern, the others stay black, and input on any counts
// the same.
class Win32Saver {
public:
    Win32Saver(Module11& module, ProcessServices& process, RandomSource& random,
               std::filesystem::path settingsPath);
    Win32Saver(const Win32Saver&) = delete;
    Win32Saver& operator=(const Win32Saver&) = delete;

    // Creates the windows, runs the load sequence, then shows them.
    void open();
    // The message loop, which ticks on the timer as well; it never returns while the saver runs
    // (the saver ends the process), and returns WM_QUIT's code should one come.
    int run();

    // Every message of the saver's windows.
    LRESULT handle(HWND window, UINT message, WPARAM w, LPARAM l);

private:
    bool handleInput(HWND window, UINT message, LPARAM l);
    HWND createWindow(const ScreenRect& area);
    void openBlackWindows();
    ScreenRect pictureArea() const;
    void followDisplays();
    void raisePatternWindow();
    void paint(HWND window);
    void tick();
    void present(const ChangedArea& changed);

    std::vector<Monitor> monitors_;
    DisplayLayout layout_;
    Win32ImageSurface image_;
    Win32Cursor cursor_;
    Win32Timer timer_;
    screener screener_;
    std::vector<HWND> windows_;
    HWND patternWindow_ = nullptr;  // holds the timer and the focus, so it stays for good
    bool displaysChanging_ = false; // a followDisplays is posted
};

} // namespace gyrelle
