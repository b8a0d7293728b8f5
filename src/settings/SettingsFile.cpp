#include "settings/SettingsFile.h"

#include "settings/SettingsFormat.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>

namespace gyrelle {
namespace {

namespace fs = std::filesystem;

// Far beyond any real settings file; keeps a huge or endless file from exhausting memory.
constexpr std::size_t maxFileSize = std::size_t{16} * 1024 * 1024;
constexpr int maxLinkDepth = 40;
constexpr int maxNameAttempts = 100;

std::error_code lastError() {
    const int error = errno;
    return error != 0 ? std::error_code(error, std::generic_category())
                      : std::make_error_code(std::errc::io_error);
}

SaveResult failure(const fs::path& path, const std::error_code& error) {
    return {false, path.string() + ": " + error.message()};
}

// The file a chain of symbolic links ends at, so that saving replaces the target and keeps
// the link. A path that is no link (or does not exist yet) is its own target.
std::optional<fs::path> finalTarget(const fs::path& path, std::error_code& error) {
    fs::path current = path;
    for (int depth = 0; depth <= maxLinkDepth; ++depth) {
        std::error_code ignored; // a status that cannot be read shows up when writing
        if (!fs::is_symlink(fs::symlink_status(current, ignored))) {
            return current;
        }
        const fs::path link = fs::read_symlink(current, error);
        if (error) {
            return std::nullopt;
        }
        current = link.is_absolute() ? link : current.parent_path() / link;
    }
    error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return std::nullopt;
}

std::string temporaryName() {
    static std::mt19937_64 engine{std::random_device{}()};
    std::array<char, 16> hex{};
    const auto end = std::to_chars(hex.data(), hex.data() + hex.size(), engine(), 16).ptr;
    return ".gyrelle-" + std::string(hex.data(), end) + ".tmp";
}

// Creates `file`, which must not exist yet, holding `text`. Every step is checked, and a file
// that could not be written completely is removed again.
std::error_code writeNewFile(const fs::path& file, std::string_view text) {
    errno = 0;
    std::FILE* stream = std::fopen(file.string().c_str(), "wbx");
    if (stream == nullptr) {
        return lastError();
    }
    errno = 0;
    const bool written =
        std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
    std::error_code error = written ? std::error_code() : lastError();
    errno = 0;
    if (std::fclose(stream) != 0 && !error) {
        error = lastError();
    }
    if (error) {
        std::error_code ignored;
        fs::remove(file, ignored);
    }
    return error;
}

// A new, uniquely named file in `folder` holding `text`.
std::optional<fs::path> writeTemporary(const fs::path& folder, std::string_view text,
                                       std::error_code& error) {
    for (int attempt = 0; attempt < maxNameAttempts; ++attempt) {
        const fs::path file = folder / temporaryName();
        error = writeNewFile(file, text);
        if (!error) {
            return file;
        }
        if (error != std::errc::file_exists) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The replacement keeps the old file's permissions rather than getting the defaults.
std::error_code copyPermissions(const fs::path& from, const fs::path& to) {
    std::error_code error;
    const fs::file_status old = fs::status(from, error);
    if (error || !fs::exists(old)) {
        return {};
    }
    fs::permissions(to, old.permissions(), fs::perm_options::replace, error);
    return error;
}

// The file's contents, or nothing when it cannot be read or exceeds the size cap.
std::optional<std::string> readCapped(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string text;
    std::array<char, 64 * 1024> chunk{};
    for (;;) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const std::streamsize count = in.gcount();
        if (count <= 0) {
            break;
        }
        text.append(chunk.data(), static_cast<std::size_t>(count));
        if (text.size() > maxFileSize) {
            return std::nullopt;
        }
    }
    if (in.bad()) {
        return std::nullopt;
    }
    return text;
}

} // namespace

SaveResult savers(const Settings& settings, const fs::path& path) {
    std::error_code error;
    const auto target = finalTarget(path, error);
    if (!target) {
        return failure(path, error);
    }
    const auto temporary =
        writeTemporary(target->parent_path(), formatSettingsLine(settings), error);
    if (!temporary) {
        return failure(*target, error);
    }
    error = copyPermissions(*target, *temporary);
    if (!error) {
        fs::rename(*temporary, *target, error);
    }
    if (error) {
        std::error_code ignored;
        fs::remove(*temporary, ignored);
        return failure(*target, error);
    }
    return {};
}

bool loadSettings(Settings& settings, const fs::path& path) {
    if (const auto text = readCapped(path)) {
        if (const auto read = parseSettings(*text)) {
            settings = *read;
            return true;
        }
    }
    settings = defaultSettings();
    savers(settings, path); // when the defaults cannot be written back, the saver still runs
    return false;
}

} // namespace gyrelle
