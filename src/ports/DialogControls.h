// The dialog's controls as the core sees them: its sliders and its buttons.
#pragma once

#include <string>

namespace gyrelle {

// A slider: a whole-number position from min() to max(), which an arrow key, an arrow button
// or a click on the track moves by sliderStep (1), and its thumb anywhere. What a position
// stands for is SliderScale's: its share of the range scaled to the setting, so a step of the
// delay slider is about 10 ms, not 1. Setting a Value that differs from the current one raises
// the control's change event, as a user's move does.
class ScrollBar {
public:
    virtual ~ScrollBar() = default;
    virtual int min() const = 0;
    virtual int max() const = 0;
    virtual int value() const = 0;
    virtual void setValue(int value) = 0;
};

class CommandButton {
public:
    virtual ~CommandButton() = default;
    virtual void setCaption(const std::string& caption) = 0;
};

} // namespace gyrelle
