// The Windows program, gyrelle.scr: opens the settings dialog or the saver the arguments ask for.
#include "pattern/ClockRandomSource.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/Win32.h"
#include "platform/win32/Win32Dialog.h"
#include "platform/win32/Win32Process.h"
#include "platform/win32/Win32Saver.h"
#include "startup/Module11.h"

namespace {

// Our own loop, not the system's screen-saver library, whose argument and exit rules differ.
// `dialog` gets Tab, Shift+Tab and the default button through IsDialogMessageW.
int runMessages(HWND dialog) {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (dialog != nullptr && IsDialogMessageW(dialog, &message)) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Process-wide: alive until the program ends, which never returns from an immediate end.
    static gyrelle::Module11 module;
    static gyrelle::Win32Process process;
    const gyrelle::StartMode mode = gyrelle::startup(module, process);
    if (mode == gyrelle::StartMode::None) {
        return 0;
    }
    gyrelle::becomeDpiAware();
    const auto settingsPath = gyrelle::Win32Process::settingsPath();
    if (mode == gyrelle::StartMode::Dialog) {
        // The owner stays disabled while the settings are open, as under a modal dialog.
        const HWND owner = gyrelle::settingsOwnerNamed(process.argumentText());
        static gyrelle::Win32Dialog dialog(module.settings, process, settingsPath, owner);
        process.disableUntilEnd(owner);
        dialog.load();
        runMessages(dialog.window());
        process.endProgram(); // the one way out, should the loop ever stop
        return 0;
    }
    static gyrelle::ClockRandomSource random;
    static gyrelle::Win32Saver saver(module, process, random, settingsPath);
    saver.open();
    return saver.run();
}
