// Registering a window class of ours, and passing its messages to the window's owner.
#pragma once

#include "platform/win32/Resources.h"
#include "platform/win32/Win32.h"

namespace gyrelle {

// The icon resource, as gyrelle.rc numbers it.
constexpr int appIconResource = GYRELLE_ICON_RESOURCE;

// Registers a window class of ours: the program's icon, the arrow cursor, `background`, and
// `Owner::handle` receiving every message once the window is created with the owner as its
// creation parameter; `style` adds class styles (CS_OWNDC).
void registerWindowClass(const wchar_t* name, WNDPROC procedure, HBRUSH background, UINT style = 0);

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
