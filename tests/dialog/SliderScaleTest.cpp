// Where the dialog's sliders start, and a slider without a range.
#include "dialog/SliderScale.h"

#include "support/FakeDialogControls.h"

#include <gtest/gtest.h>

#include <climits>

namespace gyrelle {
namespace {

TEST(SliderScale, StartsAtAFifthOfTheRange) {
    EXPECT_EQ(startPosition(testing::FakeScrollBar(1, 200)), 40); // 39.8
    EXPECT_EQ(startPosition(testing::FakeScrollBar(0, 10)), 2);
    // The span, 4294967295, does not fit in an int; a fifth of it is 858993459.
    EXPECT_EQ(startPosition(testing::FakeScrollBar(INT_MIN, INT_MAX)), 858993459);
}

TEST(SliderScale, ASliderWithoutARangeStandsAtItsLowEnd) {
    // High minus low is zero here, so the scaling must not divide by it.
    const testing::FakeScrollBar flat(5, 5, 5);
    EXPECT_EQ(delayAt(flat), 10);
    EXPECT_EQ(patternsAt(flat), 1);
    EXPECT_EQ(widthAt(flat), 1);
}

} // namespace
} // namespace gyrelle
