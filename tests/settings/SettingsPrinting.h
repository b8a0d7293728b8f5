// Settings printed as their line in failure messages.
#pragma once

#include "settings/Settings.h"
#include "settings/SettingsFormat.h"

#include <ostream>
#include <string>

namespace gyrelle {

// Failure messages show a record as its settings line, with "unset" for empty fields.
inline void PrintTo(const SettingValue& value, std::ostream* out) {
    *out << (value.isSet() ? formatNumber(value.number()) : std::string("unset"));
}

inline void PrintTo(const Settings& settings, std::ostream* out) {
    *out << "{";
    PrintTo(settings.delayMs, out);
    *out << ", ";
    PrintTo(settings.patternsBeforeErase, out);
    *out << ", ";
    PrintTo(settings.colorChoice, out);
    *out << ", ";
    PrintTo(settings.drawWidth, out);
    *out << "}";
}

} // namespace gyrelle
