// Reading the window id a screen-saver daemon hands the saver.
#include "saver/HostWindowId.h"

#include <charconv>

namespace gyrelle {

std::optional<std::uint32_t> parseHostWindowId(std::string_view text) {
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    std::uint32_t id = 0;
    // from_chars takes no sign, prefix or space of its own, so none gets through.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || id == 0) {
        return std::nullopt;
    }
    return id;
}

} // namespace gyrelle
