// The tooth counts' adjustment and the turns after which the curve closes.
#include "pattern/Teeth.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace gyrelle {
namespace {

// Checks the two integer steps behind a curve's length, first on tables of worked values and then
// together over the whole range of drawn teeth. adjustTeeth raises a count, and closureTurns takes
// the adjusted ring and wheel, so the largest turn count rests on both.
TEST(AdjustTeeth, RaisesToTheFirstCountTwoDivisorsDivide) {
    const struct {
        int in, out;
    } cases[] = {{10, 12},   {13, 18}, {25, 30},   {101, 108}, {305, 306},
                 {309, 312}, {60, 60}, {100, 100}, {150, 150}, {300, 300}};
    for (const auto& c : cases) {
        EXPECT_EQ(adjustTeeth(c.in), c.out) << "from " << c.in;
    }
}

TEST(AdjustTeeth, ResultsBeginWithTheKnownSequence) {
    // The set sorts and drops repeats, so the 120 inputs shrink to 19 values; 1 to 12 all give 12.
    std::set<int> results;
    for (int teeth = 1; teeth <= 120; ++teeth) {
        results.insert(adjustTeeth(teeth));
    }
    EXPECT_THAT(std::vector<int>(results.begin(), results.end()),
                ::testing::ElementsAre(12, 18, 20, 24, 30, 36, 40, 45, 48, 54, 60, 72, 80, 84, 90,
                                       96, 100, 108, 120));
}

TEST(ClosureTurns, IsTheWheelOverTheCommonDivisor) {
    const struct {
        int ring, wheel, turns;
    } cases[] = {{12, 12, 1}, {45, 12, 4}, {60, 24, 2}, {12, 18, 3}, {306, 280, 140}, {1, 97, 97}};
    // 45 and 12 share the divisor 3, so the curve closes after 12 / 3 = 4 turns.
    for (const auto& c : cases) {
        EXPECT_EQ(closureTurns(c.ring, c.wheel), c.turns) << c.ring << "/" << c.wheel;
    }
}

// Every ring and wheel the tick can draw, adjusted as it adjusts them.
TEST(ClosureTurns, NeverExceeds140ForTheTicksToothCounts) {
    int most = 0;
    for (int ring = 10; ring <= 309; ++ring) {
        // The wheel is floor(ring × u) + 10 with u below 1, so it reaches at most ring + 9.
        for (int wheel = 10; wheel <= ring + 9; ++wheel) {
            most = std::max(most, closureTurns(adjustTeeth(ring), adjustTeeth(wheel)));
        }
    }
    EXPECT_EQ(most, 140);
    EXPECT_EQ(closureTurns(adjustTeeth(305), adjustTeeth(280)), 140);
}

} // namespace
} // namespace gyrelle
