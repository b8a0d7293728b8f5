// The saver window `screener` on Win32, and its message loop.
#pragma once

#include "platform/win32/Win32.h"
#include "platform/win32/Win32Cursor.h"
#include "platform/win32/Win32SaverWindows.h"
#include "platform/win32/Win32Timer.h"
#include "saver/SaverScreens.h"

#include <filesystem>

namespace gyrelle {

// The saver window `screener` on Win32: the saver's screens over the windows of
// Win32SaverWindows, their messages forwarded to the core, and the message loop that ticks.
// Input on any of the windows counts the same.
class Win32Saver {
public:
    Win32Saver(Module11& module, ProcessServices& process, RandomSource& random,
               std::filesystem::path settingsPath);
    Win32Saver(const Win32Saver&) = delete;
    Win32Saver& operator=(const Win32Saver&) = delete;

    // Opens the windows and runs the load sequence.
    void open() { screens_.open(); }
    // The message loop, which ticks on the timer as well; it never returns while the saver runs
    // (the saver ends the process), and returns WM_QUIT's code should one come.
    int run();

    // Every message of the saver's windows.
    LRESULT handle(HWND window, UINT message, WPARAM w, LPARAM l);

private:
    bool handleInput(HWND window, UINT message, LPARAM l);

    Win32Cursor cursor_;
    Win32Timer timer_;
    Win32SaverWindows windows_;
    SaverScreens screens_;
    bool displaysChanging_ = false; // a displaysChanged is posted
};

} // namespace gyrelle
