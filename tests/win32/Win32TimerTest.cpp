// The ticks of gyrelle.scr's message loop on a clock the test moves.
#include "platform/win32/Win32Timer.h"

#include <gtest/gtest.h>

namespace gyrelle {
namespace {

ULONGLONG clockNow = 0;

ULONGLONG testClock() {
    return clockNow;
}

class Win32TimerTest : public ::testing::Test {
protected:
    void SetUp() override { clockNow = 1'000'000; }

    static int ticksTaken(Win32Timer& timer) {
        int ticks = 0;
        while (timer.takeTick()) {
            ++ticks;
        }
        return ticks;
    }

    Win32Timer timer{testClock};
};

TEST_F(Win32TimerTest, AStallOfManyIntervalsGivesOneTickAtOnceAndTheNextAnIntervalLater) {
    timer.setInterval(300);
    clockNow += 300 * 50 + 120; // a stall: fifty ticks missed
    EXPECT_EQ(timer.untilDue(), 0u);
    EXPECT_EQ(ticksTaken(timer), 1);
    EXPECT_EQ(timer.untilDue(), 300u);
    clockNow += 299;
    EXPECT_EQ(ticksTaken(timer), 1); // a wait may end a millisecond early
}

TEST_F(Win32TimerTest, ALateWakeWithinAnIntervalKeepsThePace) {
    timer.setInterval(300);
    clockNow += 420;
    EXPECT_EQ(ticksTaken(timer), 1);
    EXPECT_EQ(timer.untilDue(), 180u); // due at 600 ms, as if the tick had come on time
}

TEST_F(Win32TimerTest, StoppedOrBelowTenMilliseconds) {
    EXPECT_EQ(timer.untilDue(), INFINITE);
    timer.setInterval(1);
    EXPECT_EQ(timer.untilDue(), 10u); // as SetTimer raises it
    timer.setInterval(0);
    clockNow += 1000;
    EXPECT_EQ(timer.untilDue(), INFINITE);
    EXPECT_EQ(ticksTaken(timer), 0);
}

} // namespace
} // namespace gyrelle
