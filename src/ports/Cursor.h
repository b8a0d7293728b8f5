// The system's cursor as the core sees it, and a cursor that only counts.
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

// Keeps the display count but changes nothing: for a saver whose cursor is another's (the
// daemon that owns the window it draws in) and for drawing with no display at all.
class CountingCursor final : public Cursor {
public:
    int showCursor(bool show) override { return displayCount_ += show ? 1 : -1; }

private:
    int displayCount_ = 0;
};

} // namespace gyrelle
