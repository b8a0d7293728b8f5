// Where the settings file lives on Linux.
#pragma once

#include <filesystem>

namespace gyrelle {

// Where the settings file lives on Linux, from the values of XDG_CONFIG_HOME and HOME (each
// null when unset): $XDG_CONFIG_HOME/gyrelle.ini, else $HOME/.config/gyrelle.ini. An empty or
// relative XDG_CONFIG_HOME is ignored, as the XDG base-directory rules say. Empty when
// neither gives a place.
std::filesystem::path linuxSettingsPath(const char* xdgConfigHome, const char* home);

} // namespace gyrelle
