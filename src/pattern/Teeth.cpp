// The tooth counts: their adjustment and the turns after which the curve closes.
#include "pattern/Teeth.h"

#include <array>
#include <numeric>

namespace gyrelle {
namespace {

int dividingCount(int teeth) {
    constexpr std::array divisors{4, 6, 9, 10, 15};
    int count = 0;
    for (int divisor : divisors) {
        count += teeth % divisor == 0 ? 1 : 0;
    }
    return count;
}

} // namespace

int adjustTeeth(int teeth) {
    // From 10, the loop passes 10 (one divisor) and 11 (none) and stops at 12, which 4 and 6
    // divide.
    while (dividingCount(teeth) < 2) {
        ++teeth;
    }
    return teeth;
}

int closureTurns(int ringTeeth, int wheelTeeth) {
    // Ring 96 and wheel 36 share 12, so 3 turns.
    return wheelTeeth / std::gcd(ringTeeth, wheelTeeth);
}

} // namespace gyrelle
