// Tracing a pattern's curve on a drawing surface.
#pragma once

#include "pattern/PatternParams.h"
#include "ports/DrawingSurface.h"

namespace gyrelle {

// Draws the whole curve of `params` as one point and a chain of segments. An Inside pattern
// whose wheel is not smaller than its ring draws nothing. Takes no random draws.
void tracePattern(DrawingSurface& surface, const PatternParams& params);

} // namespace gyrelle
