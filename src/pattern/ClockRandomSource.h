// The saver's random values: a Mersenne Twister seeded from the clock.
#pragma once

#include "ports/RandomSource.h"

#include <cstdint>
#include <random>

namespace gyrelle {

// The 64-bit Mersenne Twister; each value takes the top 53 bits of one output, so it is a
// multiple of 2^-53 strictly below 1.
class ClockRandomSource final : public RandomSource {
public:
    explicit ClockRandomSource(std::uint64_t seed = 0) : engine_(seed) {}
    double next() override;
    void seedFromClock() override;

private:
    std::mt19937_64 engine_;
};

} // namespace gyrelle
