// The cursor's display count over Qt's override cursor.
#pragma once

#include "ports/Cursor.h"

namespace gyrelle {

// The display count over the application's override cursor: blank while the count is below 0.
class QtCursor final : public Cursor {
public:
    QtCursor() = default;
    ~QtCursor() override;
    QtCursor(const QtCursor&) = delete;
    QtCursor& operator=(const QtCursor&) = delete;

    int showCursor(bool show) override;

private:
    void setHidden(bool hidden);

    int displayCount_ = 0;
    bool hidden_ = false;
};

} // namespace gyrelle
