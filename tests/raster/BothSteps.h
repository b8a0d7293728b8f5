#pragma once

#include "raster/PixelSurface.h"

#include <gtest/gtest.h>

#include <string>

namespace gyrelle {

// A case run twice: with thin lines' steps written one at a time, as the 32-bit Windows build
// and processors without AVX2 write them, and four at a time, as this build does where the
// processor has AVX2. The second skips, saying why, where it would only repeat the first.
class BothSteps : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (fourAtATime() && !PixelSurface::hasVectorSteps()) {
            GTEST_SKIP() << "this build or processor has no AVX2 steps";
        }
    }
    bool fourAtATime() const { return GetParam(); }
};

inline std::string stepsName(const ::testing::TestParamInfo<bool>& steps) {
    return steps.param ? "Avx2" : "Scalar";
}

} // namespace gyrelle

// Runs the cases of `suite`, a BothSteps, both ways.
#define GYRELLE_BOTH_STEPS(suite)                                                                  \
    INSTANTIATE_TEST_SUITE_P(StepsOneOrFourAtATime, suite, ::testing::Bool(), ::gyrelle::stepsName)
