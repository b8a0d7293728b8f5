// The settings dialog's controls on Win32: sliders, buttons, the window's show and message boxes.
#pragma once

#include "platform/win32/Win32.h"
#include "ports/DialogControls.h"
#include "ports/DialogWindow.h"
#include "ports/MessageBoxService.h"

#include <functional>

namespace gyrelle {

// A standard scroll bar control as the dialog's slider. The control neither moves nor
// notifies when the program sets it, so setting a Value raises the change event here, as a
// user's move does. While the thumb is dragged, Value follows it and the scroll event is
// raised; letting go raises the change event.
class Win32ScrollBar final : public ScrollBar {
public:
    void attach(HWND bar, int min, int max, int value);

    HWND handle() const { return bar_; }
    int min() const override { return min_; }
    int max() const override { return max_; }
    int value() const override { return thumb_; }
    void setValue(int value) override;

    // A WM_HSCROLL or WM_VSCROLL request from the control: line and page steps are 1, Home
    // and End go to the ends.
    void scrolled(int request, int thumbPosition);

    std::function<void()> onChange;
    std::function<void()> onScroll;

private:
    void moveThumb(int value);

    HWND bar_ = nullptr;
    int min_ = 0;
    int max_ = 0;
    int value_ = 0; // the last Value the change event reported
    int thumb_ = 0;
};

class Win32CommandButton final : public CommandButton {
public:
    void attach(HWND button) { button_ = button; }
    void setCaption(const std::string& caption) override;

private:
    HWND button_ = nullptr;
};

// Shows the window and gives the first control its focus.
class Win32DialogShow final : public DialogWindow {
public:
    void attach(HWND window, HWND firstFocus) {
        window_ = window;
        firstFocus_ = firstFocus;
    }
    void show() override;

private:
    HWND window_ = nullptr;
    HWND firstFocus_ = nullptr;
};

// MessageBoxW with OK only, over the dialog. A note goes to standard error where the program
// was given one.
class Win32MessageBox final : public MessageBoxService {
public:
    void attach(HWND owner) { owner_ = owner; }
    void show(const std::string& text, const std::string& title) override;
    void note(const std::string& line) override;

private:
    HWND owner_ = nullptr;
};

} // namespace gyrelle
