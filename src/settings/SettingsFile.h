// The settings file: its save (`savers`) and its load, with what each does at the edges.
#pragma once

#include "settings/Settings.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace gyrelle {

// What a save did, for the layer the user sees to word: nothing to say when `error` is empty.
struct SaveResult {
    std::filesystem::path path; // the file or folder `error` is about (empty: noPlace)
    std::error_code error;      // empty: the file holds the new line, and it is on disk
    bool replaced = true;       // the file holds the new line: with an error, it may not
                                // survive a power cut
    bool ok() const { return !error; }
};

// Writes the settings line to a new file beside `path`, flushed to disk, then replaces `path`
// with it in one step (the target of a symbolic link, not the link) and flushes the folder.
// Only an ordinary file the user may write is replaced, or a missing one created; when the
// replacement fails the old file is untouched; the message names the new file instead when it
// was gone before it could be put in place. New files left beside it by an earlier save that
// was killed are removed after a save, never one another save may still be writing. An empty
// path (no place for the file) writes nothing and fails with SettingsFileError::noPlace.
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
