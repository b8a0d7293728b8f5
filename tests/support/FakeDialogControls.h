// Fakes of the dialog's controls: sliders, buttons, the window and message boxes.
#pragma once

#include "ports/DialogControls.h"
#include "ports/DialogWindow.h"
#include "ports/MessageBoxService.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace gyrelle::testing {

// A slider that raises its change event, like the real control, only when its Value changes,
// and its scroll event while a drag moves the thumb. Values are kept within Min .. Max.
class FakeScrollBar : public ScrollBar {
public:
    explicit FakeScrollBar(int min = 1, int max = 200, int value = 1)
        : min_(min), max_(max), value_(value) {}

    int min() const override { return min_; }
    int max() const override { return max_; }
    int value() const override { return value_; }
    void setValue(int value) override {
        if (move(value) && onChange) {
            onChange();
        }
    }

    // The user drags the thumb to `value` without letting go.
    void dragTo(int value) {
        if (move(value) && onScroll) {
            onScroll();
        }
    }

    std::function<void()> onChange;
    std::function<void()> onScroll;

private:
    bool move(int value) {
        value = std::clamp(value, min_, max_);
        if (value == value_) {
            return false;
        }
        value_ = value;
        return true;
    }

    int min_;
    int max_;
    int value_;
};

class FakeButton : public CommandButton {
public:
    void setCaption(const std::string& text) override { caption = text; }
    std::string caption;
};

class FakeWindow : public DialogWindow {
public:
    void show() override { ++shows; }
    int shows = 0;
};

// Records each box; `onShow` runs while a box is open, as events can while a modal box waits.
class FakeMessageBox : public MessageBoxService {
public:
    struct Box {
        std::string text;
        std::string title;
    };
    void show(const std::string& text, const std::string& title) override {
        boxes.push_back({text, title});
        if (onShow) {
            onShow();
        }
    }
    void note(const std::string& line) override { notes.push_back(line); }
    std::vector<Box> boxes;
    std::function<void()> onShow;
    std::vector<std::string> notes;
};

} // namespace gyrelle::testing
