#include "settings/SettingsFile.h"

#include "platform/SettingsFileSystem.h"
#include "settings/SettingsFormat.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <random>
#include <string_view>
#include <system_error>

namespace gyrelle {
namespace {

namespace fs = std::filesystem;

// Far beyond any real settings file; keeps a huge or endless file from exhausting memory.
constexpr std::size_t maxFileSize = std::size_t{16} * 1024 * 1024;
constexpr int maxNameAttempts = 100;

// Some editors begin a hand-edited file with one.
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

constexpr std::string_view temporaryPrefix = ".gyrelle-";
constexpr std::string_view temporarySuffix = ".tmp";
constexpr std::size_t maxHexDigits = 16;

SaveResult failure(const fs::path& path, const std::error_code& error) {
    return {false, path.string() + ": " + error.message()};
}

std::string temporaryName() {
    static std::mt19937_64 engine{std::random_device{}()};
    std::array<char, maxHexDigits> hex{};
    const auto end = std::to_chars(hex.data(), hex.data() + hex.size(), engine(), 16).ptr;
    return std::string(temporaryPrefix) + std::string(hex.data(), end) +
           std::string(temporarySuffix);
}

// The shape of every name temporaryName gives, and of nothing a user would name a file.
bool isTemporaryName(std::string_view name) {
    if (!name.starts_with(temporaryPrefix) || !name.ends_with(temporarySuffix)) {
        return false;
    }
    name.remove_prefix(temporaryPrefix.size());
    name.remove_suffix(temporarySuffix.size());
    return !name.empty() && name.size() <= maxHexDigits &&
           name.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// A save cut short by a hard kill leaves its new file behind; the next save clears it away.
void removeLeftovers(const fs::path& folder) {
    std::error_code error;
    fs::directory_iterator entries(folder.empty() ? fs::path(".") : folder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        std::error_code ignored;
        if (isTemporaryName(entries->path().filename().string()) &&
            entries->is_regular_file(ignored)) {
            fs::remove(entries->path(), ignored);
        }
    }
}

} // namespace

SaveResult savers(const Settings& settings, const fs::path& path) {
    fs::path target;
    if (const std::error_code error = findSaveTarget(path, target)) {
        return failure(path, error);
    }
    const fs::path folder = target.parent_path();
    removeLeftovers(folder);
    const std::string line = formatSettingsLine(settings);
    std::error_code error;
    for (int attempt = 0; attempt < maxNameAttempts; ++attempt) {
        error = replaceFile(target, folder / temporaryName(), line);
        if (error != std::errc::file_exists) {
            break;
        }
    }
    return error ? failure(target, error) : SaveResult{};
}

bool loadSettings(Settings& settings, const fs::path& path) {
    std::string text;
    if (!readOrdinaryFile(path, maxFileSize, text)) {
        std::string_view line = text;
        if (line.starts_with(byteOrderMark)) {
            line.remove_prefix(byteOrderMark.size());
        }
        if (const auto read = parseSettings(line)) {
            settings = *read;
            return true;
        }
    }
    settings = defaultSettings();
    // A file that may not be replaced stays as it is; the saver runs on the defaults.
    savers(settings, path);
    return false;
}

} // namespace gyrelle
