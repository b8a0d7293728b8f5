// Rounding a setting to a whole number within bounds, halves to even.
#include "settings/WholeNumber.h"

#include <algorithm>
#include <cmath>

namespace gyrelle {

int roundHalfEven(double value, int lowest, int highest) {
    if (std::isnan(value)) {
        return lowest;
    }
    const double bounded = std::clamp(value, double(lowest), double(highest));
    // The default rounding mode rounds halves to the even neighbour.
    return static_cast<int>(std::nearbyint(bounded));
}

} // namespace gyrelle
