// The settings dialog's window as the core sees it.
#pragma once

namespace gyrelle {

// A dialog window as its load sequence sees it: it shows itself before its controls get
// their starting values.
class DialogWindow {
public:
    virtual ~DialogWindow() = default;
    virtual void show() = 0;
};

} // namespace gyrelle
