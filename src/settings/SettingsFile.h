#pragma once

#include "settings/Settings.h"

#include <filesystem>
#include <string>

namespace gyrelle {

struct SaveResult {
    bool ok = true;
    std::string error; // names the path and the system's reason when !ok
};

// Writes the settings line to a new file beside `path`, flushed to disk, then replaces `path`
// with it in one step (the target of a symbolic link, not the link). Only an ordinary file the
// user may write is replaced, or a missing one created; on failure the old file is untouched.
// New files left beside it by an earlier save that was killed are removed.
SaveResult savers(const Settings& settings, const std::filesystem::path& path);

// Reads the four settings from `path`, an ordinary file (anything else is never opened for
// reading, so reading cannot block); a leading UTF-8 byte-order mark is skipped. When that
// fails, the record gets the defaults and they are written back where `savers` may; a failed
// write-back is ignored, so the saver still runs. A file over 16 MiB counts as unreadable.
// Returns whether the file was read.
bool loadSettings(Settings& settings, const std::filesystem::path& path);

} // namespace gyrelle
