#include "platform/win32/Win32Saver.h"

#include "platform/win32/Dpi.h"
#include "platform/win32/WindowClass.h"

#include <utility>

namespace gyrelle {
namespace {

constexpr const wchar_t* saverClass = L"GyrelleSaver";
// Posted to the pattern window once the system has told every window of a display change.
constexpr UINT followDisplaysMessage = WM_APP + 1;

BOOL CALLBACK addMonitor(HMONITOR monitor, HDC, RECT*, LPARAM list) {
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(monitor, &info)) {
        auto& monitors = *reinterpret_cast<std::vector<MonitorArea>*>(list);
        const bool primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
        const MonitorArea area{info.rcMonitor, primary, dpiOfMonitor(monitor)};
        if (primary) {
            monitors.insert(monitors.begin(), area);
        } else {
            monitors.push_back(area);
        }
    }
    return TRUE;
}

int widthOf(const RECT& r) {
    return r.right - r.left;
}

int heightOf(const RECT& r) {
    return r.bottom - r.top;
}

double pixelRatioOf(const MonitorArea& monitor) {
    return static_cast<double>(monitor.dpi) / USER_DEFAULT_SCREEN_DPI;
}

} // namespace

std::vector<MonitorArea> allMonitors() {
    std::vector<MonitorArea> monitors;
    EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&monitors));
    if (monitors.empty() || !monitors.front().primary) {
        const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        monitors.insert(monitors.begin(), {screen, true, USER_DEFAULT_SCREEN_DPI});
    }
    return monitors;
}

Win32Saver::Win32Saver(Module11& module, ProcessServices& process, RandomSource& random,
                       std::filesystem::path settingsPath)
    : monitors_(allMonitors()),
      image_(widthOf(monitors_.front().area), heightOf(monitors_.front().area),
             pixelRatioOf(monitors_.front())),
      screener_(module, {image_, random, cursor_, process, timer_}, std::move(settingsPath)) {}

void Win32Saver::open() {
    registerWindowClass(saverClass, &forwardToOwner<Win32Saver>,
                        static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    for (const MonitorArea& monitor : monitors_) {
        windows_.push_back(createWindow(monitor.area));
    }
    patternWindow_ = windows_.front();
    timer_.attach(patternWindow_);
    POINT pointer{};
    if (GetCursorPos(&pointer)) {
        screener_.setPointerBaseline({double(pointer.x), double(pointer.y)});
    }
    screener_.Form_Load();
    for (HWND window : windows_) {
        ShowWindow(window, SW_SHOW);
    }
    raisePatternWindow();
    SetForegroundWindow(patternWindow_);
    SetFocus(patternWindow_);
}

HWND Win32Saver::createWindow(const RECT& area) {
    return CreateWindowExW(WS_EX_TOPMOST, saverClass, L"ScreenSaver", WS_POPUP, area.left, area.top,
                           widthOf(area), heightOf(area), nullptr, nullptr,
                           GetModuleHandleW(nullptr), this);
}

// Monitors came, went or changed size: the pattern window, which holds the focus and the
// timer, moves onto the primary monitor with a new black picture of its size, as on a fresh
// start, and every other monitor gets a new black window.
void Win32Saver::followDisplays() {
    displaysChanging_ = false;
    monitors_ = allMonitors();
    const MonitorArea& primary = monitors_.front();
    image_.resize(widthOf(primary.area), heightOf(primary.area), pixelRatioOf(primary));
    // A window of ours that goes while active would hand the activation to another program.
    if (GetActiveWindow() != nullptr) {
        SetActiveWindow(patternWindow_);
    }
    for (std::size_t i = 1; i < windows_.size(); ++i) {
        DestroyWindow(windows_[i]);
    }
    windows_.resize(1);
    const RECT& r = primary.area;
    SetWindowPos(patternWindow_, HWND_TOPMOST, r.left, r.top, widthOf(r), heightOf(r),
                 SWP_NOACTIVATE);
    InvalidateRect(patternWindow_, nullptr, FALSE);
    for (std::size_t i = 1; i < monitors_.size(); ++i) {
        windows_.push_back(createWindow(monitors_[i].area));
        ShowWindow(windows_.back(), SW_SHOWNOACTIVATE);
    }
    raisePatternWindow();
}

// Monitors may overlap (mirrored ones, or Wine's two heads at 0,0 on one X screen): the
// pattern window stays above the black ones, which are created and shown after it.
void Win32Saver::raisePatternWindow() {
    SetWindowPos(patternWindow_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

LRESULT Win32Saver::handle(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (handleInput(window, message, l)) {
        return 0;
    }
    switch (message) {
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_ERASEBKGND:
        return 1; // WM_PAINT covers every pixel
    case WM_TIMER:
        if (w == Win32Timer::id) {
            tick();
        }
        return 0;
    case WM_KILLFOCUS:
        screener_.Form_LostFocus();
        return 0;
    case WM_ACTIVATEAPP:
        // Sent to each of our windows when another program's window takes the activation;
        // the activation moving between our own windows raises none.
        if (w == FALSE) {
            screener_.App_Deactivate();
        }
        return 0;
    case WM_SYSCOMMAND:
        if ((w & 0xFFF0) == SC_SCREENSAVE) {
            return 0; // already running
        }
        break;
    case WM_CLOSE:
        screener_.Form_Unload();
        return 0;
    case WM_DISPLAYCHANGE:
        if (!displaysChanging_) {
            displaysChanging_ = true;
            PostMessageW(patternWindow_, followDisplaysMessage, 0, 0);
        }
        return 0;
    case followDisplaysMessage:
        followDisplays();
        return 0;
    case WM_ENDSESSION:
        if (w != FALSE) {
            screener_.Form_Unload();
        }
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, w, l);
}

// Buttons of any kind count as a click; a key gives key down and, for a character, key
// press. Keys do not reach DefWindowProc, so Alt+F4 is a key like any other.
bool Win32Saver::handleInput(HWND window, UINT message, LPARAM l) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
        screener_.Form_Click();
        return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        screener_.Form_KeyDown();
        return true;
    case WM_CHAR:
    case WM_SYSCHAR:
        screener_.Form_KeyPress();
        return true;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        screener_.Form_MouseWheel();
        return true;
    case WM_MOUSEMOVE: {
        POINT at{static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))};
        ClientToScreen(window, &at);
        screener_.Form_MouseMove({double(at.x), double(at.y)});
        return true;
    }
    default:
        return false;
    }
}

void Win32Saver::paint(HWND window) {
    PAINTSTRUCT paint;
    const HDC target = BeginPaint(window, &paint);
    if (window == patternWindow_) {
        image_.paint(target, paint.rcPaint);
    } else {
        FillRect(target, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    EndPaint(window, &paint);
}

// The whole pattern is drawn before the next message; only the tiles it touched repaint.
void Win32Saver::tick() {
    screener_.Timer1_Timer();
    for (const PixelRect& tile : image_.takeChangedTiles().tiles) {
        const RECT area{tile.x, tile.y, tile.x + tile.width, tile.y + tile.height};
        InvalidateRect(patternWindow_, &area, FALSE);
    }
}

} // namespace gyrelle
