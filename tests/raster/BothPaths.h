// BothPaths: a test case run on the plain paths and on the AVX2 ones.
#pragma once

#include "raster/PixelSurface.h"

#include <gtest/gtest.h>

#include <string>

namespace gyrelle {

// A case run twice: on the plain paths, as processors without AVX2 draw and clear, and on the
// AVX2 ones where the processor has it (thin lines four steps at a time, wide strokes' joined
// rows, the clear's spans). The second skips, saying why, where it would only repeat the first.
class BothPaths : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (withAvx2() && !PixelSurface::hasAvx2()) {
            GTEST_SKIP() << "this build or processor has no AVX2";
        }
    }
    bool withAvx2() const { return GetParam(); }
};

inline std::string pathName(const ::testing::TestParamInfo<bool>& avx2) {
    return avx2.param ? "Avx2" : "Scalar";
}

} // namespace gyrelle

// Runs the cases of `suite`, a BothPaths, both ways.
#define GYRELLE_BOTH_PATHS(suite)                                                                  \
    INSTANTIATE_TEST_SUITE_P(ScalarOrAvx2, suite, ::testing::Bool(), ::gyrelle::pathName)
