// What the dialog's slider positions stand for, and where the sliders start.
#pragma once

#include "ports/DialogControls.h"

namespace gyrelle {

// The position both horizontal sliders start at and are restored to: a fifth of the range.
int startPosition(const ScrollBar& bar);

// What each slider position stands for, before the whole part is taken. Each keeps its own
// order of operations, so the restored fractions come out as the dialog has always stored
// them. A slider without a range stands at its low end.
double delayAt(const ScrollBar& bar);         // (v - Min) / (Max - Min) * 2000 + 10
double restoredDelayAt(const ScrollBar& bar); // (v - Min) * 2000 / (Max - Min) + 10
double patternsAt(const ScrollBar& bar);      // (v - Min) * 40 / (Max - Min) + 1
double widthAt(const ScrollBar& bar);         // (v - Min) * 16 / (Max - Min) + 1

} // namespace gyrelle
