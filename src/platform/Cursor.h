#pragma once

namespace gyrelle {

// The system's cursor display count: each call moves it down (hide) or up (show) by one,
// and the cursor shows while the count is at least 0.
class Cursor {
public:
    virtual ~Cursor() = default;
    // Returns the new display count.
    virtual int showCursor(bool show) = 0;
};

} // namespace gyrelle
