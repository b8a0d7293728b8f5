// Reading the window id a screen-saver daemon hands the saver.
#include "saver/HostWindowId.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace gyrelle {
namespace {

// The whole text has to be one number from 1 to 0xffffffff, in decimal or in hex after 0x or 0X.
// Signs, spaces, a trailing newline and a bare prefix give no id, and neither does zero. 31457287
// is 0x1e00007 in decimal, so the first three cases expect the same id.
TEST(HostWindowId, ReadsTheDaemonsFormsAndRejectsEverythingElse) {
    const struct {
        std::string text;
        std::optional<std::uint32_t> id;
    } cases[] = {{"0x1e00007", 0x1e00007u},
                 {"0X1E00007", 0x1e00007u},
                 {"31457287", 31457287u},
                 {"0xffffffff", 0xffffffffu},
                 {"", std::nullopt},
                 {"0x", std::nullopt},
                 {"0", std::nullopt},
                 {"0x0", std::nullopt},
                 {"0x100000000", std::nullopt},
                 {"-5", std::nullopt},
                 {"+5", std::nullopt},
                 {" 0x10", std::nullopt},
                 {"0x10 ", std::nullopt},
                 {"0x-1", std::nullopt},
                 {"12ab", std::nullopt},
                 {"garbage", std::nullopt},
                 {"0x1e00007\n", std::nullopt},
                 {"0xg", std::nullopt}};
    for (const auto& c : cases) {
        // The quotes make an empty text or a stray space visible in a failure message.
        EXPECT_EQ(parseHostWindowId(c.text), c.id) << '"' << c.text << '"';
    }
}

} // namespace
} // namespace gyrelle
