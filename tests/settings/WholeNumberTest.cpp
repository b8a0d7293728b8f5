// Rounding a setting to a whole number within bounds, halves to even.
#include "settings/WholeNumber.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace gyrelle {
namespace {

TEST(WholeNumber, RoundsHalvesToEvenWithinBounds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The rows 1.5 and 2.5 both give 2, which tells halves-to-even from rounding halves up. Values
    // outside 0 to 1000, infinities included, end at the nearer bound, and NaN gives 0.
    const struct {
        double value;
        int expected;
    } cases[] = {
        {401.959798994975, 402},
        {300, 300},
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {2.4999, 2},
        {-0.4, 0},
        {-3, 0},
        {1e300, 1000},
        {-1e300, 0},
        {inf, 1000},
        {-inf, 0},
        {nan, 0},
        {999.5, 1000},
        {1000.5, 1000},
        {-2.5, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundHalfEven(c.value, 0, 1000), c.expected) << c.value;
    }
    // Converting a double beyond int's range is undefined in C++, so the bound has to apply before
    // the conversion.
    EXPECT_EQ(roundHalfEven(1e300, 0, INT_MAX), INT_MAX);
    // Bounds this wide let negative halves show: -2.5 goes to -2 and -3.5 to -4.
    EXPECT_EQ(roundHalfEven(-2.5, INT_MIN, INT_MAX), -2);
    EXPECT_EQ(roundHalfEven(-3.5, INT_MIN, INT_MAX), -4);
    EXPECT_EQ(roundHalfEven(-1e20, INT_MIN, INT_MAX), INT_MIN);
}

} // namespace
} // namespace gyrelle
