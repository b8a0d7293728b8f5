#pragma once

#include <string>

namespace gyrelle {

// A slider with whole steps of 1. Setting a Value that differs from the current one raises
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
