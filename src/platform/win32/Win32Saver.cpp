#include "platform/win32/Win32Saver.h"

#include "platform/win32/Dpi.h"
#include "platform/win32/Text.h"
#include "platform/win32/WindowClass.h"
#include "raster/TrimmedTiles.h"
#include "saver/ScreenerDesign.h"

#include <windowsx.h>

#include <algorithm>
#include <cstddef>
#include <optional>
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
        const RECT& r = info.rcMonitor;
        const double ratio = static_cast<double>(dpiOfMonitor(monitor)) / USER_DEFAULT_SCREEN_DPI;
        const int width = r.right - r.left, height = r.bottom - r.top;
        reinterpret_cast<std::vector<Monitor>*>(list)->push_back(
            {{r.left, r.top, width, height},
             {width, height, ratio},
             (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
    }
    return TRUE;
}

std::optional<PointerPosition> pointerPosition() {
    POINT pointer{};
    if (!GetCursorPos(&pointer)) {
        return std::nullopt;
    }
    return PointerPosition{double(pointer.x), double(pointer.y)};
}

// Where the windows go in the stacking: above every other program's where the design says so.
HWND frontmost() {
    return screenerDesign.topMost ? HWND_TOPMOST : HWND_TOP;
}

// The design's background, for the life of the program.
HBRUSH backgroundBrush() {
    static const HBRUSH brush = [] {
        const Color c = screenerDesign.backColor;
        return CreateSolidBrush(RGB(c.red, c.green, c.blue));
    }();
    return brush;
}

// The rectangles as one region, made in one call; null when there is no memory for it.
HRGN regionOf(const std::vector<PixelRect>& rects) {
    std::vector<std::byte> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
    header->dwSize = sizeof(RGNDATAHEADER);
    header->iType = RDH_RECTANGLES;
    header->nCount = static_cast<DWORD>(rects.size());
    header->nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
    RECT bounds{};
    auto* out = reinterpret_cast<RECT*>(data.data() + sizeof(RGNDATAHEADER));
    for (const PixelRect& r : rects) {
        const RECT rect{r.x, r.y, r.x + r.width, r.y + r.height};
        UnionRect(&bounds, &bounds, &rect);
        *out++ = rect;
    }
    header->rcBound = bounds;
    return ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()),
                           reinterpret_cast<const RGNDATA*>(data.data()));
}

bool runningUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// Wine sets the X input focus itself only on the windows a window manager would leave alone,
// never on the saver's, which cover the screen. With no window manager, a window of another
// program that holds the X focus then goes on receiving every key, and Wine drops them: they
// neither end the saver nor reach that program. A window of no size takes the X focus and
// goes, which hands it back to the X server, and the server gives each key to the window under
// the pointer: the saver's. It comes before the saver's windows exist, since it takes the
// activation as it comes and hands it on as it goes. Windows gives the foreground window the
// keys, so there it is not needed.
void takeXFocusUnderWine() {
    if (!runningUnderWine()) {
        return;
    }
    const HWND taker = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
    if (taker != nullptr) {
        ShowWindow(taker, SW_SHOWNOACTIVATE);
        SetFocus(taker);
        DestroyWindow(taker);
    }
}

} // namespace

std::vector<Monitor> allMonitors() {
    std::vector<Monitor> monitors;
    EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&monitors));
    if (std::ranges::none_of(monitors, &Monitor::primary)) {
        const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
        monitors.insert(monitors.begin(), {{0, 0, width, height}, {width, height, 1}, true});
    }
    return monitors;
}

Win32Saver::Win32Saver(Module11& module, ProcessServices& process, RandomSource& random,
                       std::filesystem::path settingsPath)
    : monitors_(allMonitors()), layout_(layOutDisplays(monitors_)),
      image_(layout_.picture.width, layout_.picture.height, layout_.picture.pixelRatio),
      screener_(module, {image_, random, cursor_, process, timer_}, std::move(settingsPath)) {}

void Win32Saver::open() {
    takeXFocusUnderWine();
    // Each window keeps a DC of its own for its life: a tick takes it and gives it back at no
    // cost, where releasing a common DC resets it (under Wine its font too, which reads the X
    // resource files on every tick).
    registerWindowClass(saverClass, &forwardToOwner<Win32Saver>, backgroundBrush(), CS_OWNDC);
    patternWindow_ = createWindow(pictureArea());
    windows_.push_back(patternWindow_);
    for (const std::size_t index : layout_.windowed) {
        if (index != layout_.pictureOn) {
            windows_.push_back(createWindow(monitors_[index].area));
        }
    }
    if (const auto pointer = pointerPosition()) {
        screener_.setPointerBaseline(*pointer);
    }
    screener_.Form_Load();
    for (HWND window : windows_) {
        ShowWindow(window, SW_SHOW);
    }
    raisePatternWindow();
    SetForegroundWindow(patternWindow_);
    SetFocus(patternWindow_);
}

HWND Win32Saver::createWindow(const ScreenRect& area) {
    const DWORD exStyle = screenerDesign.topMost ? WS_EX_TOPMOST : 0;
    const DWORD style = screenerDesign.borderless ? WS_POPUP : WS_OVERLAPPEDWINDOW;
    return CreateWindowExW(exStyle, saverClass, widen(screenerDesign.caption).c_str(), style,
                           area.x, area.y, area.width, area.height, nullptr, nullptr,
                           GetModuleHandleW(nullptr), this);
}

// The monitor the picture shows on; with none (no monitor with pixels), the pattern window
// stays, of no size, for its timer and its focus.
ScreenRect Win32Saver::pictureArea() const {
    return layout_.pictureOn ? monitors_[*layout_.pictureOn].area : ScreenRect{};
}

// Monitors came, went or changed size: the pattern window, which holds the focus and the
// timer, moves onto the picture's monitor with a new black picture, as on a fresh start, and
// every other monitor gets a new black window.
void Win32Saver::followDisplays() {
    displaysChanging_ = false;
    monitors_ = allMonitors();
    layout_ = screener_.displaysChanged(monitors_, pointerPosition());
    image_.resize(layout_.picture.width, layout_.picture.height, layout_.picture.pixelRatio);
    // A window of ours that goes while active would hand the activation to another program.
    if (GetActiveWindow() != nullptr) {
        SetActiveWindow(patternWindow_);
    }
    for (std::size_t i = 1; i < windows_.size(); ++i) {
        DestroyWindow(windows_[i]);
    }
    windows_.resize(1);
    const ScreenRect area = pictureArea();
    SetWindowPos(patternWindow_, frontmost(), area.x, area.y, area.width, area.height,
                 SWP_NOACTIVATE);
    InvalidateRect(patternWindow_, nullptr, FALSE);
    openBlackWindows();
    raisePatternWindow();
}

void Win32Saver::openBlackWindows() {
    for (const std::size_t index : layout_.windowed) {
        if (index != layout_.pictureOn) {
            windows_.push_back(createWindow(monitors_[index].area));
            ShowWindow(windows_.back(), SW_SHOWNOACTIVATE);
        }
    }
}

// Monitors may overlap (mirrored ones, or Wine's two heads at 0,0 on one X screen): the
// pattern window stays above the black ones, which are created and shown after it.
void Win32Saver::raisePatternWindow() {
    SetWindowPos(patternWindow_, frontmost(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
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

// Waits for messages until the next tick is due; a wait that times out is the tick, and a
// tick is taken without a look at the message queue, so under Wine it costs one request to its
// server, the wait. Messages that came meanwhile, input among them, are all handled before the
// next wait, and a wait returns at once while any are queued.
int Win32Saver::run() {
    for (;;) {
        const DWORD woke = MsgWaitForMultipleObjectsEx(0, nullptr, timer_.untilDue(), QS_ALLINPUT,
                                                       MWMO_INPUTAVAILABLE);
        if (woke == WAIT_FAILED) {
            WaitMessage(); // not to spin: wait for messages alone
        }
        if (woke != WAIT_TIMEOUT) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (message.message == WM_QUIT) {
                    return static_cast<int>(message.wParam);
                }
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
        if (timer_.takeTick()) {
            tick();
        }
    }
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
        POINT at{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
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
        FillRect(target, &paint.rcPaint, backgroundBrush());
    }
    EndPaint(window, &paint);
}

// The whole pattern is drawn before the next message, and the tiles it touched, each run cut
// down to the pieces it holds, are copied to the window at once, through a clip of them all. Under
// Wine each invalidation is a request to its server, and so is each paint message: a request for
// each run of tiles and the paint that followed cost more than the drawing. A part of the window
// that is covered is clipped away here and painted from the picture when it shows again.
void Win32Saver::tick() {
    screener_.Timer1_Timer();
    const ChangedArea changed = image_.takeChanged();
    if (!changed.tiles.empty()) {
        present(changed);
    }
}

void Win32Saver::present(const ChangedArea& changed) {
    const PixelRect& b = changed.bounds;
    const RECT bounds{b.x, b.y, b.x + b.width, b.y + b.height};
    const HRGN region = regionOf(trimmedTiles(changed));
    const HDC dc = region == nullptr ? nullptr : GetDC(patternWindow_);
    if (dc == nullptr) {
        InvalidateRect(patternWindow_, &bounds, FALSE); // no room for the clip: a paint of it all
    } else {
        SelectClipRgn(dc, region);
        image_.paint(dc, bounds);
        SelectClipRgn(dc, nullptr); // the DC keeps its clip, and WM_PAINT paints through it too
        ReleaseDC(patternWindow_, dc);
    }
    if (region != nullptr) {
        DeleteObject(region);
    }
}

} // namespace gyrelle
