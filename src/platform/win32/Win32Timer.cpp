#include "platform/win32/Win32Timer.h"

namespace gyrelle {

void Win32Timer::setInterval(int milliseconds) {
    if (milliseconds <= 0) {
        KillTimer(window_, id);
        return;
    }
    SetTimer(window_, id, static_cast<UINT>(milliseconds), nullptr);
}

} // namespace gyrelle
