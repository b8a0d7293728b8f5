// The settings window on Win32: its controls built from the design, their messages sent to Form1.
#include "platform/win32/Win32Dialog.h"

#include "platform/win32/Dpi.h"
#include "platform/win32/Text.h"
#include "platform/win32/WindowClass.h"
#include "startup/CommandLine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gyrelle {
namespace {

constexpr const wchar_t* dialogClass = L"GyrelleSettings";
constexpr DWORD windowStyle = WS_OVERLAPPEDWINDOW; // a sizable border
constexpr int firstControlId = 100;

struct ControlClass {
    const wchar_t* name;
    DWORD style;
};

// Flat styles: plain borders and no bevels.
ControlClass classFor(ControlKind kind) {
    switch (kind) {
    case ControlKind::Button:
        return {L"BUTTON", BS_PUSHBUTTON | BS_FLAT};
    case ControlKind::Frame:
        return {L"BUTTON", BS_GROUPBOX | BS_FLAT};
    case ControlKind::Label:
        return {L"STATIC", SS_LEFT | SS_NOPREFIX};
    case ControlKind::HorizontalSlider:
        return {L"SCROLLBAR", SBS_HORZ};
    case ControlKind::VerticalSlider:
        return {L"SCROLLBAR", SBS_VERT};
    case ControlKind::TextBox:
        return {L"EDIT", ES_LEFT | ES_AUTOHSCROLL | ES_READONLY | WS_BORDER};
    }
    return {L"STATIC", 0};
}

int px(int twips, UINT dpi) {
    return twipsToPixels(twips, static_cast<int>(dpi));
}

int CALLBACK noteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0; // one is enough
}

// Whether a face of this family is installed. Wine also answers for a family it would only
// substitute, under the name asked for; a font of its own is what counts.
bool isInstalled(HDC dc, const char* family) {
    LOGFONTW wanted = {};
    wanted.lfCharSet = DEFAULT_CHARSET;
    const std::wstring name = widen(family);
    if (name.size() >= LF_FACESIZE) {
        return false;
    }
    name.copy(wanted.lfFaceName, name.size());
    bool found = false;
    EnumFontFamiliesExW(dc, &wanted, noteFace, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

// The dialog's face once for the program: the installed faces do not change while it runs.
const FontFace* dialogFace() {
    static const FontFace* face = [] {
        const HDC dc = GetDC(nullptr);
        const FontFace* first =
            dialogFontFace([dc](const char* family) { return isInstalled(dc, family); });
        ReleaseDC(nullptr, dc);
        return first;
    }();
    return face;
}

// The average width that draws `family` at `percent` of its own at this height and weight.
int narrowedWidth(int height, int weight, const std::wstring& family, int percent) {
    const HFONT natural = CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                      DEFAULT_PITCH | FF_SWISS, family.c_str());
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, natural);
    TEXTMETRICW metrics = {};
    const bool measured = GetTextMetricsW(dc, &metrics) != FALSE;
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    DeleteObject(natural);
    return measured ? (metrics.tmAveCharWidth * percent + 50) / 100 : 0;
}

// 8.25 points are 11 pixels at 96 DPI; scaled, the height is rounded down so that the
// captions still fit their controls (16 pixels, not 17, at 144 DPI). A narrowed face gets its
// average width from its own at that height, so much narrower.
HFONT dialogFontAt(UINT dpi) {
    const int height = -static_cast<int>(std::floor(dialogFontPoints * dpi / 72.0));
    const FontFace* face = dialogFace();
    const std::wstring family = face != nullptr ? widen(face->family) : std::wstring();
    const int weight = dialogFontBold ? FW_BOLD : FW_NORMAL;
    const int width = face != nullptr && face->widthPercent != 100
                          ? narrowedWidth(height, weight, family, face->widthPercent)
                          : 0;
    return CreateFontW(height, width, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, family.c_str());
}

// The designed place, its pixels at the primary monitor's DPI.
RECT designedPlace() {
    const UINT dpi = dpiOfMonitor(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY));
    const int left = px(form1Place.left, dpi);
    const int top = px(form1Place.top, dpi);
    const RECT client{left, top, left + px(form1Place.width, dpi),
                      top + px(form1Place.height, dpi)};
    return windowRectFor(client, windowStyle, 0, dpi);
}

// `length` centred on the span from `first` to `last`, moved into the span from `low` to
// `high` where it fits; a longer one starts at `low`, so its caption stays in view.
LONG centredStart(LONG first, LONG last, LONG length, LONG low, LONG high) {
    const LONG centred = first + (last - first - length) / 2;
    return std::max(low, std::min(centred, high - length));
}

// Centred over the owner's window, within its monitor's work area, at that monitor's DPI.
RECT placeOver(HWND owner) {
    RECT ownerPlace{};
    const HMONITOR monitor = MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST);
    MONITORINFO screen{};
    screen.cbSize = sizeof(screen);
    if (!GetWindowRect(owner, &ownerPlace) || !GetMonitorInfoW(monitor, &screen)) {
        return designedPlace();
    }
    const UINT dpi = dpiOfMonitor(monitor);
    const RECT size = windowRectFor({0, 0, px(form1Place.width, dpi), px(form1Place.height, dpi)},
                                    windowStyle, 0, dpi);
    const LONG width = size.right - size.left;
    const LONG height = size.bottom - size.top;
    const RECT& work = screen.rcWork;
    const LONG left = centredStart(ownerPlace.left, ownerPlace.right, width, work.left, work.right);
    const LONG top = centredStart(ownerPlace.top, ownerPlace.bottom, height, work.top, work.bottom);
    return {left, top, left + width, top + height};
}

} // namespace

HWND settingsOwnerNamed(std::string_view argumentText) {
    const auto handle = settingsOwnerHandle(argumentText);
    if (!handle) {
        return nullptr;
    }
    // Sign-extended, as a 64-bit system widens a 32-bit handle.
    const auto named = reinterpret_cast<HWND>(static_cast<LONG_PTR>(static_cast<LONG>(*handle)));
    // Another desktop's top-level windows have that desktop's window as their parent; a
    // handle of no window has no parent at all.
    const HWND owner = GetAncestor(named, GA_ROOT);
    const bool ofThisDesktop = GetAncestor(owner, GA_PARENT) == GetDesktopWindow();
    return ofThisDesktop && IsWindowVisible(owner) ? owner : nullptr;
}

// An overlapped window with a parent is a top-level window owned by it.
Win32Dialog::Win32Dialog(Settings& settings, ProcessServices& process,
                         const std::filesystem::path& settingsPath, HWND owner)
    : form_(settings, {show_, hScroll1_, hScroll2_, vScroll1_, command4_, messageBox_}, process,
            settingsPath) {
    registerWindowClass(dialogClass, &forwardToOwner<Win32Dialog>, GetSysColorBrush(COLOR_WINDOW));
    const RECT outer = owner != nullptr ? placeOver(owner) : designedPlace();
    window_ = CreateWindowExW(0, dialogClass, widen(form1Caption).c_str(), windowStyle, outer.left,
                              outer.top, outer.right - outer.left, outer.bottom - outer.top, owner,
                              nullptr, GetModuleHandleW(nullptr), this);
    createControls();
    layOut(dpiOfWindow(window_));
}

Win32Dialog::~Win32Dialog() {
    if (font_ != nullptr) {
        DeleteObject(font_);
    }
}

// Tab stops first, in tab order: the dialog manager tabs in creation order.
void Win32Dialog::createControls() {
    for (const ControlDesign* design : form1TabOrder()) {
        controls_.push_back({design, createControl(*design)});
    }
    for (const ControlDesign& design : form1Controls()) {
        if (design.tabIndex < 0) {
            controls_.push_back({&design, createControl(design)});
        }
    }
    attachControls();
}

// A frame goes to the bottom of the stacking, behind its labels and the controls that lie
// over it.
HWND Win32Dialog::createControl(const ControlDesign& design) {
    const ControlClass type = classFor(design.kind);
    const DWORD tabStop = design.tabIndex >= 0 ? WS_TABSTOP : 0;
    const std::wstring text =
        design.kind == ControlKind::TextBox ? widen(form_.text1Text()) : widen(design.caption);
    const auto id = static_cast<INT_PTR>(firstControlId + controls_.size());
    const HWND control = CreateWindowExW(
        0, type.name, text.c_str(), WS_CHILD | WS_VISIBLE | tabStop | type.style, 0, 0, 0, 0,
        window_, reinterpret_cast<HMENU>(id), GetModuleHandleW(nullptr), nullptr);
    if (design.kind == ControlKind::Frame) {
        SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return control;
}

// The controls Form1 reads and changes, with their events forwarded to its handlers.
void Win32Dialog::attachControls() {
    hScroll1_.attach(controlNamed("HScroll1"), sliderMin, sliderMax, sliderDesignedValue);
    hScroll2_.attach(controlNamed("HScroll2"), sliderMin, sliderMax, sliderDesignedValue);
    vScroll1_.attach(controlNamed("VScroll1"), sliderMin, sliderMax, sliderDesignedValue);
    for (const Form1Event& event : form1Changes) {
        sliderOf(controlNamed(event.control))->onChange = [this, event] {
            (form_.*event.handler)();
        };
    }
    sliderOf(controlNamed(form1Scroll.control))->onScroll = [this] {
        (form_.*form1Scroll.handler)();
    };
    command4_.attach(controlNamed("Command4"));
    show_.attach(window_, controlNamed(form1FirstFocus));
    messageBox_.attach(window_);
}

HWND Win32Dialog::controlNamed(const char* name) const {
    for (const Control& control : controls_) {
        if (std::strcmp(control.design->name, name) == 0) {
            return control.window;
        }
    }
    return nullptr;
}

// Every control's place and the font at `dpi`.
void Win32Dialog::layOut(UINT dpi) {
    const HFONT previous = font_;
    font_ = dialogFontAt(dpi);
    for (const Control& control : controls_) {
        const ControlDesign& design = *control.design;
        int left = px(design.place.left, dpi);
        int top = px(design.place.top, dpi);
        if (design.container != nullptr) {
            const ControlDesign& frame = *findControl(design.container);
            left += px(frame.place.left, dpi);
            top += px(frame.place.top, dpi);
        }
        SetWindowPos(control.window, nullptr, left, top, px(design.place.width, dpi),
                     px(design.place.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(control.window, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    }
    if (previous != nullptr) {
        DeleteObject(previous);
    }
}

LRESULT Win32Dialog::handle(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (window_ == nullptr) {
        return DefWindowProcW(window, message, w, l); // still being created
    }
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(w) == BN_CLICKED && l != 0) {
            clicked(reinterpret_cast<HWND>(l));
        }
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        scrolled(reinterpret_cast<HWND>(l), w);
        return 0;
    case WM_CTLCOLORSTATIC:
        return windowColours(reinterpret_cast<HDC>(w));
    case WM_ACTIVATE:
        activated(LOWORD(w) != WA_INACTIVE);
        return 0;
    case WM_KILLFOCUS:
        focusLost(reinterpret_cast<HWND>(w));
        return 0;
    case WM_DPICHANGED:
        dpiChanged(HIWORD(w), *reinterpret_cast<const RECT*>(l));
        return 0;
    case WM_CLOSE: // the close box and Alt+F4
        form_.Form_Unload();
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        if (w != FALSE) {
            form_.Form_SessionEnd();
        }
        return 0;
    default:
        return DefWindowProcW(window_, message, w, l);
    }
}

void Win32Dialog::clicked(HWND button) {
    for (const Form1Event& event : form1Clicks) {
        if (controlNamed(event.control) == button) {
            (form_.*event.handler)();
        }
    }
}

Win32ScrollBar* Win32Dialog::sliderOf(HWND bar) {
    for (Win32ScrollBar* slider : {&hScroll1_, &hScroll2_, &vScroll1_}) {
        if (slider->handle() == bar) {
            return slider;
        }
    }
    return nullptr;
}

void Win32Dialog::scrolled(HWND bar, WPARAM w) {
    if (Win32ScrollBar* slider = sliderOf(bar)) {
        slider->scrolled(LOWORD(w), HIWORD(w));
    }
}

// The focus goes back to the control that had it, never to the window itself, which the
// system (DefWindowProc) would give it.
void Win32Dialog::activated(bool active) {
    if (!active) {
        const HWND focus = GetFocus();
        lastFocus_ = IsChild(window_, focus) ? focus : lastFocus_;
        return;
    }
    SetFocus(lastFocus_ != nullptr ? lastFocus_ : controlNamed(form1FirstFocus));
}

// Moved to a monitor of another density: the system suggests the window's new rectangle.
void Win32Dialog::dpiChanged(UINT dpi, const RECT& suggested) {
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    layOut(dpi);
}

// When the window is activated the system gives it the focus, and moving that on to a
// control sends the window WM_KILLFOCUS: losing the focus to one of its own controls is no
// loss.
void Win32Dialog::focusLost(HWND gainer) {
    if (gainer != nullptr && IsChild(window_, gainer)) {
        return;
    }
    form_.Form_LostFocus();
}

// The window, the frame, the labels and the read-only text box: the system's window
// background and window text.
LRESULT Win32Dialog::windowColours(HDC dc) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
}

} // namespace gyrelle
