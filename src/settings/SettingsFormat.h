// The settings file's one line: how its numbers are written and how it is read.
#pragma once

#include "settings/Settings.h"

#include <optional>
#include <string>
#include <string_view>

namespace gyrelle {

// Plain decimal, at most 15 significant digits, trailing zeros dropped: 401.959798994975.
// NaN and infinities have no plain decimal form and are written as nothing, like unset.
std::string formatNumber(double number);

// The file's one line, CR LF included: "300,10,0,1\r\n"; unset values are empty fields.
std::string formatSettingsLine(const Settings& settings);

// The first four fields, split at commas or line ends, spaces around a field ignored. Empty
// when fewer than four fields are present or a field holds anything but a plain decimal
// number or nothing.
std::optional<Settings> parseSettings(std::string_view text);

} // namespace gyrelle
