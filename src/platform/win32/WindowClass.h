#pragma once

#include "platform/win32/Win32.h"

namespace gyrelle {

// The icon resource: 100, the number screen savers give their icon (see gyrelle.rc).
constexpr int appIconResource = 100;

// Registers a window class of ours: the program's icon, the arrow cursor, `background`, and
// `Owner::handle` receiving every message once the window is created with the owner as its
// creation parameter.
void registerWindowClass(const wchar_t* name, WNDPROC procedure, HBRUSH background);

template <class Owner>
LRESULT CALLBACK forwardToOwner(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(l);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (owner == nullptr) {
        return DefWindowProcW(window, message, w, l);
    }
    return owner->handle(window, message, w, l);
}

} // namespace gyrelle
