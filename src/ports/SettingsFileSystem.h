// The settings file's narrow seam to the operating system, and its own error reasons.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace gyrelle {

// The operating system's part of reading and saving the settings file: one side for POSIX,
// one for Win32. Every call reports failure through its returned error code alone (empty on
// success) and hands back its result through the reference it was given.

// Reasons of our own that the system has no error number for.
enum class SettingsFileError {
    notAnOrdinaryFile = 1, // a directory, device, FIFO or socket: never read or replaced
    readOnly,              // the Windows read-only attribute
    tooLarge,              // beyond what a settings file could hold
    noPlace,               // no folder to keep the file in (no home at all): nothing is saved
};
const std::error_category& settingsFileCategory();
std::error_code make_error_code(SettingsFileError error);

// Reads the whole ordinary file at `path` into `text`. Never blocks: anything but an ordinary
// file is refused before it is opened for reading. A file larger than `limit` is tooLarge.
std::error_code readOrdinaryFile(const std::filesystem::path& path, std::size_t limit,
                                 std::string& text);

// The file a save of `path` replaces: where its symbolic links end (on systems that have
// them). Fails when that exists and is not an ordinary file, or when the system would not let
// this user write it in place.
std::error_code findSaveTarget(const std::filesystem::path& path, std::filesystem::path& target);

// Creates `temporary`, which must not exist (file_exists when it does), holding `text`, with
// the permissions of `target` (read and write for its owner at least), flushes it to disk and
// puts it in the place of `target` in one step. On failure nothing of `temporary` remains and
// `target` is as it was; `failedFile` names the file the error is about: `temporary` when it
// was gone by the time it was to be put in place (another program removed it), else `target`.
// A signal that arrives meanwhile acts after.
std::error_code replaceFile(const std::filesystem::path& target,
                            const std::filesystem::path& temporary, std::string_view text,
                            std::filesystem::path& failedFile);

// Makes a replacement in `folder` (empty: the current folder) survive a power cut, where the
// system needs telling.
std::error_code flushFolder(const std::filesystem::path& folder);

// Hex digits and dashes naming this process on this running system, for the names of its
// temporary files; empty where this system cannot be told from another.
std::string processTag();

// What this system can tell of the process a tag names.
enum class ProcessState {
    unknown, // not of this running system (another machine, boot or pid namespace), or no tag
    running, // a process of this running system, whoever's, that has not ended
    ended,   // a process of this running system that has ended
};
// `tag` as processTag made it.
ProcessState processState(std::string_view tag);

} // namespace gyrelle

template <> struct std::is_error_code_enum<gyrelle::SettingsFileError> : std::true_type {};
