// The settings window on Win32, and the window "/c" names for it to belong to.
#pragma once

#include "dialog/Form1.h"
#include "dialog/Form1Design.h"
#include "platform/win32/Win32.h"
#include "platform/win32/Win32DialogControls.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace gyrelle {

// The window the argument text names for the settings to belong to (the Screen Saver settings
// page's, "/c:<handle>"), when it can: a visible top-level window of this desktop, or the
// top-level window a child named lies in. Null otherwise, and the settings stand on their own.
HWND settingsOwnerNamed(std::string_view argumentText);

// The settings window Form1 on Win32: standard controls built from Form1's design table at
// the monitor's DPI, each event forwarded to the matching handler of Form1. With an owner it
// is the owner's (kept above it) and opens centred over it, within the owner's monitor's work
// area; without one, at its designed place.
class Win32Dialog {
public:
    Win32Dialog(Settings& settings, ProcessServices& process,
                const std::filesystem::path& settingsPath, HWND owner = nullptr);
    ~Win32Dialog();
    Win32Dialog(const Win32Dialog&) = delete;
    Win32Dialog& operator=(const Win32Dialog&) = delete;

    // The load sequence: shows the window and sets the sliders' starting positions.
    void load() { form_.Form_Load(); }
    HWND window() const { return window_; }

    // Every message of the window.
    LRESULT handle(HWND window, UINT message, WPARAM w, LPARAM l);

private:
    struct Control {
        const ControlDesign* design;
        HWND window;
    };

    void createControls();
    HWND createControl(const ControlDesign& design);
    void attachControls();
    HWND controlNamed(const char* name) const;
    void layOut(UINT dpi);
    void clicked(HWND button);
    Win32ScrollBar* sliderOf(HWND bar);
    void scrolled(HWND bar, WPARAM w);
    void activated(bool active);
    void focusLost(HWND gainer);
    void dpiChanged(UINT dpi, const RECT& suggested);
    LRESULT windowColours(HDC dc);

    HWND window_ = nullptr;
    std::vector<Control> controls_;
    HFONT font_ = nullptr;
    HWND lastFocus_ = nullptr;
    Win32ScrollBar hScroll1_;
    Win32ScrollBar hScroll2_;
    Win32ScrollBar vScroll1_;
    Win32CommandButton command4_;
    Win32DialogShow show_;
    Win32MessageBox messageBox_;
    Form1 form_;
};

} // namespace gyrelle
