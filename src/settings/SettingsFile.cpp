// The settings file's save and load, on the operating system's seam.
#include "settings/SettingsFile.h"

#include "ports/SettingsFileSystem.h"
#include "settings/Leftovers.h"
#include "settings/SettingsFormat.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

namespace gyrelle {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Far beyond any real settings file; keeps a huge or endless file from exhausting memory.
constexpr std::size_t maxFileSize = std::size_t{16} * 1024 * 1024;
constexpr int maxNameAttempts = 100;

// Some editors begin a hand-edited file with one.
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// A save takes milliseconds; one whose file is ten minutes old is long gone.
constexpr TemporaryKind settingsTemporary = {".gyrelle-", ".tmp", 10min};

SaveResult failure(const fs::path& path, const std::error_code& error, bool replaced) {
    return {path, error, replaced};
}

struct FileRead {
    std::optional<Settings> settings;
    bool heldOtherText = false; // the file was read, but holds no settings line
};

FileRead readSettings(const fs::path& path) {
    std::string text;
    if (readOrdinaryFile(path, maxFileSize, text)) {
        return {};
    }
    std::string_view line = text;
    if (line.starts_with(byteOrderMark)) {
        line.remove_prefix(byteOrderMark.size());
    }
    const auto read = parseSettings(line);
    return {read, !read};
}

// An editor writes one line well within it.
constexpr std::chrono::milliseconds editorsMoment = 150ms;

void sleepFor(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

} // namespace

SaveResult savers(const Settings& settings, const fs::path& path) {
    if (path.empty()) {
        return failure({}, SettingsFileError::noPlace, false);
    }
    fs::path target;
    if (const std::error_code error = findSaveTarget(path, target)) {
        return failure(path, error, false);
    }
    const fs::path folder = target.parent_path();
    const std::string line = formatSettingsLine(settings);
    std::error_code error;
    fs::path failedFile;
    for (int attempt = 0; attempt < maxNameAttempts; ++attempt) {
        error = replaceFile(target, folder / temporaryName(settingsTemporary), line, failedFile);
        if (error != std::errc::file_exists) {
            break;
        }
    }
    if (error) {
        return failure(failedFile, error, false);
    }
    // The file just put in place tells the file system's time, which other machines' saves
    // stamp their files by.
    removeLeftovers(folder, settingsTemporary, target);
    if (const std::error_code flushError = flushFolder(folder)) {
        return failure(folder, flushError, true);
    }
    return {};
}

bool loadSettings(Settings& settings, const fs::path& path,
                  const std::function<void(std::chrono::milliseconds)>& wait) {
    if (path.empty()) {
        settings = defaultSettings(); // nowhere to read them from, nor to write them to
        return false;
    }
    FileRead read = readSettings(path);
    if (read.heldOtherText) {
        wait(editorsMoment);
        read = readSettings(path);
    }
    if (read.settings) {
        settings = *read.settings;
        return true;
    }
    settings = defaultSettings();
    // A file that may not be replaced stays as it is; the saver runs on the defaults.
    savers(settings, path);
    return false;
}

bool loadSettings(Settings& settings, const fs::path& path) {
    return loadSettings(settings, path, sleepFor);
}

} // namespace gyrelle
