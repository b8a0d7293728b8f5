// The window id a screen-saver daemon hands the saver, as it writes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace gyrelle {

// The window a screen-saver daemon hands the saver to draw in, as the daemon writes it:
// hexadecimal with "0x" ("0x1e00007") or decimal. Anything else, 0 included, names no window.
std::optional<std::uint32_t> parseHostWindowId(std::string_view text);

} // namespace gyrelle
