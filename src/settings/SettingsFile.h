#pragma once

#include "settings/Settings.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace gyrelle {

struct SaveResult {
    bool ok = true;       // the file holds the new line, and the system says it is on disk
    bool replaced = true; // the file holds the new line: when !ok, it may not survive a power cut
    std::string error;    // names the path and the system's reason when !ok
};

// Writes the settings line to a new file beside `path`, flushed to disk, then replaces `path`
// with it in one step (the target of a symbolic link, not the link) and flushes the folder.
// Only an ordinary file the user may write is replaced, or a missing one created; when the
// replacement fails the old file is untouched; the message names the new file instead when it
// was gone before it could be put in place. New files left beside it by an earlier save that
// was killed are removed after a save, never one another save may still be writing. An empty
// path (no place for the file) writes nothing and fails.
SaveResult savers(const Settings& settings, const std::filesystem::path& path);

// Reads the four settings from `path`, an ordinary file (anything else is never opened for
// reading, so reading cannot block); a leading UTF-8 byte-order mark is skipped. When that
// fails, the record gets the defaults and they are written back where `savers` may; a failed
// write-back is ignored, so the saver still runs. A file that is there but holds no settings
// line may be in the middle of being rewritten in place (an editor saving it): it is read once
// more after a moment, 150 ms, that `wait` is asked to wait, and only then replaced. A file
// over 16 MiB counts as unreadable. An empty path reads and writes nothing. Returns whether
// the file was read.
bool loadSettings(Settings& settings, const std::filesystem::path& path,
                  const std::function<void(std::chrono::milliseconds)>& wait);
// As above, waiting by sleeping.
bool loadSettings(Settings& settings, const std::filesystem::path& path);

} // namespace gyrelle
