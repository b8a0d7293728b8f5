// The saver's random values: their interval, the seed and the clock.
#include "pattern/ClockRandomSource.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gyrelle {
namespace {

// Draws from seeded sources and judges the values as a stream: their bounds and spread over a long
// run, then whether equal seeds stay in step until one source is reseeded from the clock.
TEST(ClockRandomSource, StaysInTheHalfOpenUnitInterval) {
    ClockRandomSource random(7);
    double lowest = 1, highest = 0, sum = 0;
    constexpr int draws = 200000;
    for (int i = 0; i < draws; ++i) {
        const double u = random.next();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        lowest = std::min(lowest, u);
        highest = std::max(highest, u);
        sum += u;
    }
    EXPECT_LT(lowest, 1e-3);
    EXPECT_GT(highest, 1 - 1e-3);
    EXPECT_NEAR(sum / draws, 0.5, 0.01);
}

TEST(ClockRandomSource, ASeedRepeatsItsSequenceAndTheClockChangesIt) {
    ClockRandomSource a(42), b(42);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(a.next(), b.next());
    }
    b.seedFromClock();
    int same = 0;
    for (int i = 0; i < 100; ++i) {
        same += a.next() == b.next() ? 1 : 0;
    }
    // Single values may agree by chance, so only a full match of all 100 fails.
    EXPECT_LT(same, 100);
}

} // namespace
} // namespace gyrelle
