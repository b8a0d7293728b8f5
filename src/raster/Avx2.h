// Avx2.h: whether the build can have the rasteriser's AVX2 paths, and whether the processor runs
// them.
#pragma once

// The processors whose vector instructions draw and clear on the AVX2 paths (thin lines four
// steps and four lines at a time, wide strokes' joined rows, the clear's spans): x86 ones with
// AVX2, 64-bit or 32-bit, asked at run time. The build itself stays for the baseline processor.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define GYRELLE_AVX2 1
#include <immintrin.h>
#else
#define GYRELLE_AVX2 0
#endif

#if GYRELLE_AVX2
namespace gyrelle {

// Whether this processor (and its system) runs AVX2 code.
inline bool processorHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

} // namespace gyrelle
#endif
