// Rounding a setting to a whole number within bounds, halves to even.
#pragma once

namespace gyrelle {

// `value` rounded to the nearest whole number, halves to the even neighbour, within
// [lowest, highest]. Bounded before the conversion, so a huge value cannot overflow;
// NaN gives `lowest`.
int roundHalfEven(double value, int lowest, int highest);

} // namespace gyrelle
