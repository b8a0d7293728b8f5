// The cursor's display count: the system's own, through ShowCursor.
#pragma once

#include "ports/Cursor.h"

namespace gyrelle {

// user32's ShowCursor: the system's display count.
class Win32Cursor final : public Cursor {
public:
    int showCursor(bool show) override;
};

} // namespace gyrelle
