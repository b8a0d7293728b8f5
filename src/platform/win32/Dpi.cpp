// Per-monitor DPI on Win32: asking for it where the system offers it, and each monitor's.
#include "platform/win32/Dpi.h"

namespace gyrelle {
namespace {

// Each function is looked up, so the program still starts where it is missing.
template <class Function> Function lookUp(const wchar_t* module, const char* name) {
    // A library already loaded is used as it is. One loaded here is never freed, so the function
    // pointers kept in statics below stay valid.
    HMODULE library = GetModuleHandleW(module);
    if (library == nullptr) {
        library = LoadLibraryW(module);
    }
    if (library == nullptr) {
        return nullptr;
    }
    // Null when the library lacks the function; callers test for it.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

using SetContext = BOOL(WINAPI*)(HANDLE);
using SetAwareness = HRESULT(WINAPI*)(int);
using SetAware = BOOL(WINAPI*)();
using ForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using ForWindow = UINT(WINAPI*)(HWND);
using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

const HANDLE perMonitorV2 = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-4));
const HANDLE perMonitor = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-3));
constexpr int processPerMonitorAware = 2;
constexpr int effectiveDpi = 0;

UINT systemDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // A failed query gives 0, which would scale every size to nothing; 96 stands in.
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

} // namespace

// Goes from the newest call to the oldest and stops at the first that succeeds. It has to run
// before the program creates a window, as the system then no longer accepts a change.
void becomeDpiAware() {
    if (auto set = lookUp<SetContext>(L"user32.dll", "SetProcessDpiAwarenessContext")) {
        // A system can have this function and still refuse the second per-monitor mode, so the
        // first one is tried next.
        if (set(perMonitorV2) || set(perMonitor)) {
            return;
        }
    }
    if (auto set = lookUp<SetAwareness>(L"shcore.dll", "SetProcessDpiAwareness")) {
        if (SUCCEEDED(set(processPerMonitorAware))) {
            return;
        }
    }
    if (auto set = lookUp<SetAware>(L"user32.dll", "SetProcessDPIAware")) {
        set();
    }
}

UINT dpiOfMonitor(HMONITOR monitor) {
    // Looked up on the first call only; a null result is kept too.
    static const auto forMonitor = lookUp<ForMonitor>(L"shcore.dll", "GetDpiForMonitor");
    UINT x = 0;
    UINT y = 0;
    // The effective DPI is the same across and down, so y serves for both.
    if (forMonitor != nullptr && SUCCEEDED(forMonitor(monitor, effectiveDpi, &x, &y)) && y > 0) {
        return y;
    }
    return systemDpi();
}

UINT dpiOfWindow(HWND window) {
    static const auto forWindow = lookUp<ForWindow>(L"user32.dll", "GetDpiForWindow");
    if (forWindow != nullptr) {
        // 0 means the window is not valid; the monitor then decides, which for such a window is
        // the primary one.
        const UINT dpi = forWindow(window);
        if (dpi > 0) {
            return dpi;
        }
    }
    return dpiOfMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY));
}

RECT windowRectFor(RECT client, DWORD style, DWORD exStyle, UINT dpi) {
    static const auto adjust = lookUp<AdjustForDpi>(L"user32.dll", "AdjustWindowRectExForDpi");
    // FALSE: the window has no menu bar. The fallback takes no DPI, so its borders do not follow
    // `dpi`.
    if (adjust == nullptr || !adjust(&client, style, FALSE, exStyle, dpi)) {
        AdjustWindowRectEx(&client, style, FALSE, exStyle);
    }
    return client;
}

} // namespace gyrelle
