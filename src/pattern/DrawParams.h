// Inventing a pattern from the random values.
#pragma once

#include "pattern/PatternParams.h"
#include "ports/RandomSource.h"
#include "settings/Settings.h"

namespace gyrelle {

// A fresh pattern from exactly nine draws: red, green, blue, kind, centerX, centerY,
// ringTeeth, wheelTeeth, penRatio. The tooth counts are not yet adjusted.
PatternParams drawParams(RandomSource& random, SettingValue colorChoice);

} // namespace gyrelle
