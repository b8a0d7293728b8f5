// Marking a long thin line's pieces as changed, sixteen steps at a time.
#pragma once

#include "raster/ChangeTracker.h"
#include "raster/ThinLineSteps.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>

namespace gyrelle {

// Marks a long line's pieces as the boxes of its runs of 16 steps: each run's pixels lie
// within the box of its first and last (the line moves one way on each axis), which spans at
// most 17 pixels along the line and mostly as many across it, as markBox takes. Not always: the
// major axis is the one on which the ends' pixels lie further apart, but the slope comes from
// the coordinates themselves, so a line whose ends sit at far corners of their pixels is
// steeper than its major axis (up to (n + 1) / (n - 1) for ends n pixels apart on both axes)
// and a run may span 18 pixels across. Such a run marks its pixels one by one.
[[gnu::always_inline]] inline void markLong(const ThinLineSteps& line, const PieceMarks& marks) {
    assert(line.m0 >= 0 && line.nLow >= 0); // a line within the image
    constexpr int run = 16;
    for (int first = 0; first <= line.steps; first += run) {
        const int last = std::min(first + run, line.steps);
        const int mA = line.m0 + first * line.mStep, mB = line.m0 + last * line.mStep;
        const auto nA = static_cast<int>(line.minorAt(first));
        const auto nB = static_cast<int>(line.minorAt(last));
        const bool marked =
            line.xMajor ? marks.markBox(mA, nA, mB, nB) : marks.markBox(nA, mA, nB, mB);
        if (!marked) { // a run steeper than its axis: a few lines of a saver's ticks
            for (int i = first; i <= last; ++i) {
                const int m = line.m0 + i * line.mStep;
                const auto n = static_cast<int>(line.minorAt(i));
                if (line.xMajor) {
                    marks.mark(m, n);
                } else {
                    marks.mark(n, m);
                }
            }
        }
    }
}

} // namespace gyrelle
