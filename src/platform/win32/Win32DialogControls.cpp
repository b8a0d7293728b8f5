// The settings dialog's controls on Win32: sliders, buttons, the window's show and message boxes.
#include "platform/win32/Win32DialogControls.h"

#include "dialog/Form1Design.h"
#include "platform/win32/Text.h"

#include <algorithm>

namespace gyrelle {

// Runs a scroll bar control as a slider with two positions: thumb_, where the thumb stands, and
// value_, the last one onChange was raised for. Requests pass through scrolled to setValue, or
// during a drag to moveThumb alone. attach comes first, since it gives the handle and the range
// that setValue clamps to.
void Win32ScrollBar::attach(HWND bar, int min, int max, int value) {
    bar_ = bar;
    min_ = min;
    max_ = max;
    value_ = value;
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = min;
    info.nMax = max;
    // With no page size the thumb can reach max itself; a page of 3 on a range of 0 to 10 would
    // stop it at 8.
    info.nPage = 0;
    info.nPos = value;
    SetScrollInfo(bar_, SB_CTL, &info, TRUE);
    thumb_ = value;
}

void Win32ScrollBar::setValue(int value) {
    value = std::clamp(value, min_, max_);
    moveThumb(value);
    // Compared with value_, not thumb_: after a drag from 3 to 7 thumb_ is 7 already, and the
    // release at 7 must still raise onChange.
    if (value != value_) {
        value_ = value;
        if (onChange) {
            onChange();
        }
    }
}

void Win32ScrollBar::scrolled(int request, int thumbPosition) {
    switch (request) {
    case SB_LINELEFT: // also SB_LINEUP
    case SB_PAGELEFT:
        setValue(thumb_ - sliderStep);
        break;
    case SB_LINERIGHT:
    case SB_PAGERIGHT:
        setValue(thumb_ + sliderStep);
        break;
    case SB_LEFT: // Home
        setValue(min_);
        break;
    case SB_RIGHT: // End
        setValue(max_);
        break;
    case SB_THUMBTRACK:
        if (thumbPosition != thumb_) {
            moveThumb(std::clamp(thumbPosition, min_, max_));
            if (onScroll) {
                onScroll();
            }
        }
        break;
    case SB_THUMBPOSITION:
        setValue(thumbPosition);
        break;
    default:
        break;
    }
}

void Win32ScrollBar::moveThumb(int value) {
    thumb_ = value;
    SetScrollPos(bar_, SB_CTL, value, TRUE);
}

void Win32CommandButton::setCaption(const std::string& caption) {
    SetWindowTextW(button_, widen(caption).c_str());
}

void Win32DialogShow::show() {
    ShowWindow(window_, SW_SHOW);
    // Paints now, without waiting for the message loop.
    UpdateWindow(window_);
    SetFocus(firstFocus_);
}

void Win32MessageBox::show(const std::string& text, const std::string& title) {
    // Returns only once the box is closed; its own message loop keeps dispatching to the thread's
    // windows meanwhile.
    MessageBoxW(owner_, widen(text).c_str(), widen(title).c_str(), MB_OK);
}

void Win32MessageBox::note(const std::string& line) {
    const HANDLE standardError = GetStdHandle(STD_ERROR_HANDLE);
    if (standardError == nullptr || standardError == INVALID_HANDLE_VALUE) {
        return; // a program started without one has nowhere to say it
    }
    const std::string text = "gyrelle: " + line + "\r\n";
    DWORD written = 0;
    WriteFile(standardError, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

} // namespace gyrelle
