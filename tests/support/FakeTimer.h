// A fake timer that records its intervals.
#pragma once

#include "ports/Timer.h"

#include <vector>

namespace gyrelle::testing {

// Records every interval it is given; the test raises the ticks itself.
class FakeTimer : public Timer {
public:
    void setInterval(int milliseconds) override { intervals.push_back(milliseconds); }
    std::vector<int> intervals;
};

} // namespace gyrelle::testing
