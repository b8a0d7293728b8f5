// Random values from a script, counted.
#pragma once

#include "ports/RandomSource.h"

#include <cstddef>
#include <stdexcept>
#include <vector>

namespace gyrelle::testing {

// Hands out the scripted values in order and counts the draws; running past the script
// is a test failure, reported as an exception.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<double> values = {}) : values_(std::move(values)) {}

    double next() override {
        if (draws_ >= values_.size()) {
            throw std::out_of_range("the random script ran out");
        }
        return values_[draws_++];
    }
    void seedFromClock() override { ++seeds; }

    std::size_t draws() const { return draws_; }
    int seeds = 0;

private:
    std::vector<double> values_;
    std::size_t draws_ = 0;
};

} // namespace gyrelle::testing
