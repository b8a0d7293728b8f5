#include "dialog/SliderScale.h"

#include "support/FakeDialogControls.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace gyrelle {
namespace {

TEST(SliderScale, RoundsHalvesToTheEvenNeighbour) {
    const struct {
        double x;
        int rounded;
    } cases[] = {
        {39.8, 40},      {0.5, 0},         {1.5, 2},          {2.5, 2},
        {3.5, 4},        {-2.5, -2},       {-3.5, -4},        {2.4999999, 2},
        {1e20, INT_MAX}, {-1e20, INT_MIN}, {std::nan(""), 0}, {INFINITY, INT_MAX},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundHalfEven(c.x), c.rounded) << c.x;
    }
}

TEST(SliderScale, StartsAtAFifthOfTheRange) {
    EXPECT_EQ(startPosition(testing::FakeScrollBar(1, 200)), 40); // 39.8
    EXPECT_EQ(startPosition(testing::FakeScrollBar(0, 10)), 2);
    EXPECT_EQ(startPosition(testing::FakeScrollBar(INT_MIN, INT_MAX)), 858993459);
}

TEST(SliderScale, ASliderWithoutARangeStandsAtItsLowEnd) {
    const testing::FakeScrollBar flat(5, 5, 5);
    EXPECT_EQ(delayAt(flat), 10);
    EXPECT_EQ(patternsAt(flat), 1);
    EXPECT_EQ(widthAt(flat), 1);
}

} // namespace
} // namespace gyrelle
