// The random values as the core sees them.
#pragma once

namespace gyrelle {

// Uniform values in [0, 1).
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual double next() = 0;
    virtual void seedFromClock() = 0;
};

} // namespace gyrelle
