// Where the settings file lives on Linux.
#include "settings/SettingsPath.h"

namespace gyrelle {

// Picks a base folder from the two values and appends the file name; it only builds a path, so
// nothing here checks that a folder exists or creates one.
std::filesystem::path linuxSettingsPath(const char* xdgConfigHome, const char* home) {
    constexpr const char* fileName = "gyrelle.ini";
    if (xdgConfigHome != nullptr && *xdgConfigHome != '\0') {
        const std::filesystem::path configHome(xdgConfigHome);
        if (configHome.is_absolute()) {
            return configHome / fileName;
        }
    }
    if (home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".config" / fileName;
    }
    return {};
}

} // namespace gyrelle
