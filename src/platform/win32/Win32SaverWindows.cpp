// The saver's windows on Win32: one on every monitor, each drawn from its DIB section.
#include "platform/win32/Win32SaverWindows.h"

#include "platform/win32/Dpi.h"
#include "platform/win32/Text.h"
#include "platform/win32/WindowClass.h"
#include "saver/ScreenerDesign.h"

#include <algorithm>
#include <cstddef>

namespace gyrelle {
namespace {

constexpr const wchar_t* saverClass = L"GyrelleSaver";

HWND handleOf(WindowId window) {
    return reinterpret_cast<HWND>(window);
}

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

RECT rectOf(const PixelRect& r) {
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

// The rectangles as one region, made in one call; null when there is no memory for it.
HRGN regionOf(std::span<const PixelRect> rects) {
    std::vector<std::byte> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
    header->dwSize = sizeof(RGNDATAHEADER);
    header->iType = RDH_RECTANGLES;
    header->nCount = static_cast<DWORD>(rects.size());
    header->nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
    RECT bounds{};
    auto* out = reinterpret_cast<RECT*>(data.data() + sizeof(RGNDATAHEADER));
    for (const PixelRect& r : rects) {
        const RECT rect = rectOf(r);
        UnionRect(&bounds, &bounds, &rect);
        *out++ = rect;
    }
    header->rcBound = bounds;
    return ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()),
                           reinterpret_cast<const RGNDATA*>(data.data()));
}

RECT boundsOf(std::span<const PixelRect> rects) {
    RECT bounds{};
    for (const PixelRect& r : rects) {
        const RECT rect = rectOf(r);
        UnionRect(&bounds, &bounds, &rect);
    }
    return bounds;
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

Win32SaverWindows::Win32SaverWindows(WNDPROC procedure, void* owner)
    : procedure_(procedure), owner_(owner) {}

Win32SaverWindows::~Win32SaverWindows() {
    if (background_ != nullptr) {
        DeleteObject(background_);
    }
}

std::vector<Monitor> Win32SaverWindows::monitors() {
    std::vector<Monitor> monitors;
    EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

std::optional<PointerPosition> Win32SaverWindows::pointer() {
    POINT pointer{};
    if (!GetCursorPos(&pointer)) {
        return std::nullopt;
    }
    return PointerPosition{double(pointer.x), double(pointer.y)};
}

// The first window takes the activation as it shows; the others show without it, so that none
// but the one raised holds it. The class, made with the first window, has the design's
// background.
WindowId Win32SaverWindows::create(const WindowDesign& design, const ScreenRect& area) {
    if (!classMade_) {
        classMade_ = true;
        takeXFocusUnderWine();
        const Color c = design.backColor;
        background_ = CreateSolidBrush(RGB(c.red, c.green, c.blue));
        // Each window keeps a DC of its own for its life: a tick takes it and gives it back at
        // no cost, where releasing a common DC resets it (under Wine its font too, which reads
        // the X resource files on every tick).
        registerWindowClass(saverClass, procedure_, background_, CS_OWNDC);
    }
    const DWORD exStyle = design.topMost ? WS_EX_TOPMOST : 0;
    const DWORD style = design.borderless ? WS_POPUP : WS_OVERLAPPEDWINDOW;
    const HWND handle =
        CreateWindowExW(exStyle, saverClass, widen(design.caption).c_str(), style, area.x, area.y,
                        std::max(area.width, 0), std::max(area.height, 0), nullptr, nullptr,
                        GetModuleHandleW(nullptr), owner_);
    if (handle == nullptr) {
        return 0;
    }
    const bool first = windows_.empty();
    windows_.push_back(std::make_unique<Window>(handle, design.topMost));
    ShowWindow(handle, first ? SW_SHOW : SW_SHOWNOACTIVATE);
    return reinterpret_cast<WindowId>(handle);
}

// A window moved gets a new picture: until it is drawn in again it shows its background, not
// the pixels of where it was.
void Win32SaverWindows::move(WindowId window, const ScreenRect& area) {
    Window* const moved = find(handleOf(window));
    if (moved == nullptr) {
        return;
    }
    moved->framebuffer.release();
    SetWindowPos(moved->handle, nullptr, area.x, area.y, std::max(area.width, 0),
                 std::max(area.height, 0), SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(moved->handle, nullptr, FALSE);
}

void Win32SaverWindows::destroy(WindowId window) {
    const HWND handle = handleOf(window);
    if (find(handle) == nullptr) {
        return;
    }
    handActivationOn(handle);
    DestroyWindow(handle);
    std::erase_if(windows_, [handle](const auto& w) { return w->handle == handle; });
}

// A window of ours that goes while active would hand the activation to another program, and
// the saver ends when another program takes it: the window made first (the one that stays)
// takes it instead.
void Win32SaverWindows::handActivationOn(HWND leaving) {
    if (GetActiveWindow() != leaving) {
        return;
    }
    for (const auto& window : windows_) {
        if (window->handle != leaving) {
            SetActiveWindow(window->handle);
            return;
        }
    }
}

void Win32SaverWindows::raise(WindowId window) {
    const Window* const raised = find(handleOf(window));
    if (raised == nullptr) {
        return;
    }
    SetWindowPos(raised->handle, raised->topMost ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(raised->handle);
    SetFocus(raised->handle);
}

std::optional<Framebuffer> Win32SaverWindows::beginDrawing(WindowId window) {
    Window* const drawn = find(handleOf(window));
    RECT client{};
    if (drawn == nullptr || !GetClientRect(drawn->handle, &client)) {
        return std::nullopt;
    }
    const int width = client.right - client.left, height = client.bottom - client.top;
    Win32Framebuffer& framebuffer = drawn->framebuffer;
    const bool kept =
        framebuffer.hasPixels() && framebuffer.width() == width && framebuffer.height() == height;
    if (!kept && !framebuffer.resize(width, height)) {
        return std::nullopt; // no size, or no memory: the window shows its background
    }
    return Framebuffer{framebuffer.pixels(), width, height, width, kept};
}

// The rectangles are copied to the window at once, through a clip of them all. Under Wine each
// invalidation is a request to its server, and so is each paint message: a request for each
// rectangle and the paint that followed cost more than the drawing. A part of the window that
// is covered is clipped away here and painted from the framebuffer when it shows again.
void Win32SaverWindows::present(WindowId window, std::span<const PixelRect> rects) {
    const Window* const shown = find(handleOf(window));
    if (rects.empty() || shown == nullptr || !shown->framebuffer.hasPixels()) {
        return;
    }
    const RECT bounds = boundsOf(rects);
    const HRGN region = regionOf(rects);
    const HDC dc = region == nullptr ? nullptr : GetDC(shown->handle);
    if (dc == nullptr) {
        InvalidateRect(shown->handle, &bounds, FALSE); // no room for the clip: a paint of it all
    } else {
        SelectClipRgn(dc, region);
        shown->framebuffer.paint(dc, bounds);
        SelectClipRgn(dc, nullptr); // the DC keeps its clip, and WM_PAINT paints through it too
        ReleaseDC(shown->handle, dc);
    }
    if (region != nullptr) {
        DeleteObject(region);
    }
}

void Win32SaverWindows::paint(HWND window) {
    PAINTSTRUCT paint;
    const HDC target = BeginPaint(window, &paint);
    const Window* const painted = find(window);
    if (painted != nullptr && painted->framebuffer.hasPixels()) {
        painted->framebuffer.paint(target, paint.rcPaint);
    } else {
        FillRect(target, &paint.rcPaint, background_);
    }
    EndPaint(window, &paint);
}

Win32SaverWindows::Window* Win32SaverWindows::find(HWND handle) {
    const auto found = std::ranges::find(windows_, handle, [](const auto& w) { return w->handle; });
    return found == windows_.end() ? nullptr : found->get();
}

} // namespace gyrelle
