// The cursor's display count: the system's own, through ShowCursor.
#include "platform/win32/Win32Cursor.h"

#include "platform/win32/Win32.h"

namespace gyrelle {

int Win32Cursor::showCursor(bool show) {
    return ShowCursor(show ? TRUE : FALSE);
}

} // namespace gyrelle
