// Registering a window class of ours.
#include "platform/win32/WindowClass.h"

namespace gyrelle {

void registerWindowClass(const wchar_t* name, WNDPROC procedure, HBRUSH background, UINT style) {
    WNDCLASSEXW type = {};
    // RegisterClassExW tells the structure's version by this size and fails without it.
    type.cbSize = sizeof(type);
    type.style = style;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = name;
    type.lpfnWndProc = procedure;
    // A null instance means the system's predefined cursor; the icon has to be looked up in the
    // program's own module.
    type.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    type.hIcon = LoadIconW(type.hInstance, MAKEINTRESOURCEW(appIconResource));
    type.hbrBackground = background;
    RegisterClassExW(&type);
}

} // namespace gyrelle
