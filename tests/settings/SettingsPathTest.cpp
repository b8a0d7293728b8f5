// Where the settings file lives on Linux.
#include "settings/SettingsPath.h"

#include <gtest/gtest.h>

namespace gyrelle {
namespace {

TEST(SettingsPath, ConfigHomeWhenAbsoluteElseTheHomeFolder) {
#ifdef _WIN32
    // GTEST_SKIP returns from the test body, so none of the rows below are checked on Windows.
    GTEST_SKIP() << "the Linux program's paths: without a drive, \"/cfg\" is not absolute there";
#endif
    // A null pointer plays an unset variable. A null, empty or relative first value falls back to
    // .config under the home folder, and with no home folder either, the expected path is empty.
    const struct {
        const char* xdgConfigHome;
        const char* home;
        const char* path;
    } cases[] = {
        {"/cfg", "/home/ann", "/cfg/gyrelle.ini"},
        {"/cfg/", "/home/ann", "/cfg/gyrelle.ini"},
        {nullptr, "/home/ann", "/home/ann/.config/gyrelle.ini"},
        {"", "/home/ann", "/home/ann/.config/gyrelle.ini"},
        {"relative/cfg", "/home/ann", "/home/ann/.config/gyrelle.ini"},
        {"/cfg", nullptr, "/cfg/gyrelle.ini"},
        {nullptr, nullptr, ""},
        {"relative", "", ""},
    };
    for (const auto& c : cases) {
        // Both sides compare as normalised paths, so a doubled separator would not fail a row.
        EXPECT_EQ(linuxSettingsPath(c.xdgConfigHome, c.home).lexically_normal(),
                  std::filesystem::path(c.path))
            << (c.xdgConfigHome ? c.xdgConfigHome : "(unset)") << " | "
            << (c.home ? c.home : "(unset)");
    }
}

} // namespace
} // namespace gyrelle
