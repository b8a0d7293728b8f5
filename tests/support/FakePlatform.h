// Fakes of the cursor and the process services, which record what they are asked.
#pragma once

#include "ports/Cursor.h"
#include "ports/ProcessServices.h"

#include <string>
#include <string_view>
#include <vector>

namespace gyrelle::testing {

class FakeCursor : public Cursor {
public:
    int showCursor(bool show) override {
        // Counts like the Windows call: one hide from 0 gives -1, and the cursor shows while the
        // count is 0 or more.
        displayCount += show ? 1 : -1;
        ++calls;
        return displayCount;
    }
    int displayCount = 0;
    int calls = 0;
};

class FakeProcess : public ProcessServices {
public:
    bool previousInstanceRunning(std::string_view opening) override {
        asked.emplace_back(opening);
        return otherCopyRunning;
    }
    std::string argumentText() override { return arguments; }
    bool hostNamesAWindow() override { return hostWindow; }
    void endProgram() override {
        ++ends;
        cursorShownAtEnd = cursor != nullptr && cursor->displayCount >= 0;
    }

    const FakeCursor* cursor = nullptr; // when set, the end records whether it was shown
    bool cursorShownAtEnd = false;
    bool otherCopyRunning = false;
    bool hostWindow = false;
    std::string arguments;
    std::vector<std::string> asked; // what each previous-instance test was for
    int ends = 0;
};

} // namespace gyrelle::testing
