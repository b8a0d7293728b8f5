// Any input is either rejected, or gives a record whose line reads back to a record that
// writes the same line. The line is plain decimal: no exponent, no "nan" or "inf".
#include "settings/SettingsFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto record = gyrelle::parseSettings(input);
    if (!record) {
        return 0;
    }
    const std::string line = gyrelle::formatSettingsLine(*record);
    if (line.find_first_not_of("0123456789.,-\r\n") != std::string::npos) {
        std::abort();
    }
    const auto again = gyrelle::parseSettings(line);
    if (!again || gyrelle::formatSettingsLine(*again) != line) {
        std::abort();
    }
    return 0;
}
