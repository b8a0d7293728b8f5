// A window for gyrelle.scr's settings to belong to, as the Screen Saver settings page is, and
// what a test asks about it from outside:
//   owner-window LEFT TOP WIDTH HEIGHT  shows a window titled "Owner" at that window rectangle,
//                                       prints its handle in decimal and stays until ended
//   owner-window hidden                 the same with a window never shown
//   owner-window enabled HANDLE         prints "enabled", "disabled" or "no window"
//   owner-window foreground             prints the foreground window's handle in decimal
//   owner-window end-session            tells the window titled "Settings" that the session
//                                       ends, as the system does: WM_QUERYENDSESSION, then
//                                       WM_ENDSESSION. (wineboot --end-session would end the
//                                       owner's process first: it goes through them in order.)
#include "platform/win32/Win32.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

unsigned long decimal(HWND window) {
    return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(window));
}

HWND handleOf(const char* text) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::strtoul(text, nullptr, 10)));
}

// `place` is the window rectangle as text; none for a hidden window.
int runOwner(char** place) {
    WNDCLASSW type = {};
    type.lpfnWndProc = DefWindowProcW;
    type.hInstance = GetModuleHandleW(nullptr);
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    type.lpszClassName = L"GyrelleTestOwner";
    RegisterClassW(&type);
    int rectangle[4] = {0, 0, 300, 200};
    for (int i = 0; place != nullptr && i < 4; ++i) {
        rectangle[i] = std::atoi(place[i]);
    }
    const HWND window = CreateWindowExW(0, type.lpszClassName, L"Owner", WS_OVERLAPPEDWINDOW,
                                        rectangle[0], rectangle[1], rectangle[2], rectangle[3],
                                        nullptr, nullptr, type.hInstance, nullptr);
    if (window == nullptr) {
        std::fputs("owner-window: no window\n", stderr);
        return 1;
    }
    if (place != nullptr) {
        ShowWindow(window, SW_SHOW);
    }
    std::printf("%lu\n", decimal(window));
    std::fflush(stdout);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

int printEnabled(const char* handle) {
    const HWND window = handleOf(handle);
    if (!IsWindow(window)) {
        std::puts("no window");
    } else {
        std::puts(IsWindowEnabled(window) ? "enabled" : "disabled");
    }
    return 0;
}

int endSession() {
    const HWND settings = FindWindowW(nullptr, L"Settings");
    if (settings == nullptr) {
        std::fputs("owner-window: no settings window\n", stderr);
        return 1;
    }
    const LRESULT agreed = SendMessageW(settings, WM_QUERYENDSESSION, 0, 0);
    SendMessageW(settings, WM_ENDSESSION, agreed != 0, 0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5) {
        return runOwner(argv + 1);
    }
    if (argc == 2 && std::strcmp(argv[1], "hidden") == 0) {
        return runOwner(nullptr);
    }
    if (argc == 3 && std::strcmp(argv[1], "enabled") == 0) {
        return printEnabled(argv[2]);
    }
    if (argc == 2 && std::strcmp(argv[1], "foreground") == 0) {
        std::printf("%lu\n", decimal(GetForegroundWindow()));
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "end-session") == 0) {
        return endSession();
    }
    std::fputs("usage: owner-window LEFT TOP WIDTH HEIGHT | hidden | enabled HANDLE | "
               "foreground | end-session\n",
               stderr);
    return 2;
}
