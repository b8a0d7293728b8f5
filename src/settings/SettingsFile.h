#pragma once

#include "settings/Settings.h"

#include <filesystem>
#include <string>

namespace gyrelle {

struct SaveResult {
    bool ok = true;
    std::string error; // names the path and the system's reason when !ok
};

// Writes the settings line to a new file beside `path`, then atomically replaces `path` with
// it (the target of a symbolic link, not the link). On failure the old file is untouched.
SaveResult savers(const Settings& settings, const std::filesystem::path& path);

// Reads the four settings from `path`. When that fails, the record gets the defaults and
// they are written back; a failed write-back is ignored, so the saver still runs. A file over
// 16 MiB counts as unreadable.
// Returns whether the file was read.
bool loadSettings(Settings& settings, const std::filesystem::path& path);

} // namespace gyrelle
