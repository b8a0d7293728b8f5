#pragma once

#include "platform/Timer.h"
#include "platform/win32/Win32.h"

namespace gyrelle {

// SetTimer on a window: WM_TIMER comes through its message loop, on the one thread, and
// pending ticks merge, so missed ones never pile up. The system raises intervals below
// 10 ms to 10 ms.
class Win32Timer final : public Timer {
public:
    void attach(HWND window) { window_ = window; }
    void setInterval(int milliseconds) override;

    static constexpr UINT_PTR id = 1;

private:
    HWND window_ = nullptr;
};

} // namespace gyrelle
