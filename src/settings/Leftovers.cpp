// The temporary files beside a target: fresh names tagged with this process, and the removal
// of those whose writer has ended.
#include "settings/Leftovers.h"

#include "ports/SettingsFileSystem.h"

#include <array>
#include <charconv>
#include <optional>
#include <random>
#include <system_error>

namespace gyrelle {
namespace {

namespace fs = std::filesystem;

// A 64-bit value has at most 16 hexadecimal digits, so the buffer in randomHex cannot overflow.
constexpr std::size_t randomDigits = 16;
// Earlier versions' names held up to twenty decimal digits.
constexpr std::size_t maxRandomDigits = 20;
constexpr std::size_t maxTagSize = 64;
constexpr std::string_view hexDigits = "0123456789abcdef";

std::string randomHex() {
    // Seeded on the first call and advanced by later ones, so a caller retrying after a name clash
    // gets a new number.
    static std::mt19937_64 engine{std::random_device{}()};
    std::array<char, randomDigits> hex{};
    const auto end = std::to_chars(hex.data(), hex.data() + hex.size(), engine(), 16).ptr;
    return {hex.data(), end};
}

// The tag of a name of `kind` (empty for an earlier version's untagged name); nothing when
// the name has another shape, as every name a user would give a file has.
std::optional<std::string_view> tagOf(std::string_view name, const TemporaryKind& kind) {
    // Comparing the sizes first keeps prefix and suffix from overlapping and leaves at least one
    // character between them.
    if (name.size() <= kind.prefix.size() + kind.suffix.size() || !name.starts_with(kind.prefix) ||
        !name.ends_with(kind.suffix)) {
        return std::nullopt;
    }
    name.remove_prefix(kind.prefix.size());
    name.remove_suffix(kind.suffix.size());
    // The first dash splits the name, since a tag may hold dashes itself: "1f-2a-3b" gives random
    // "1f" and tag "2a-3b".
    const std::size_t dash = name.find('-');
    const std::string_view random = name.substr(0, dash);
    const std::string_view tag = dash == std::string_view::npos ? "" : name.substr(dash + 1);
    const bool randomOk = !random.empty() && random.size() <= maxRandomDigits &&
                          random.find_first_not_of(hexDigits) == std::string_view::npos;
    const bool tagOk = dash == std::string_view::npos ||
                       (!tag.empty() && tag.size() <= maxTagSize &&
                        tag.find_first_not_of("0123456789abcdef-") == std::string_view::npos);
    if (!randomOk || !tagOk) {
        return std::nullopt;
    }
    return tag;
}

// The file system's clock now: the time stamp of a file just written there.
std::optional<fs::file_time_type> fileSystemNow(const fs::path& fresh) {
    std::error_code error;
    const fs::file_time_type written = fs::last_write_time(fresh, error);
    if (error) {
        return std::nullopt;
    }
    return written;
}

bool olderThan(const fs::directory_entry& entry, std::chrono::minutes age,
               const std::optional<fs::file_time_type>& now) {
    std::error_code error;
    const fs::file_time_type written = entry.last_write_time(error);
    return !error && now && *now - written > age;
}

bool isLeftOver(const fs::directory_entry& entry, std::string_view tag, const TemporaryKind& kind,
                const std::optional<fs::file_time_type>& now) {
    switch (processState(tag)) {
    case ProcessState::running:
        return false;
    case ProcessState::ended:
        return true;
    case ProcessState::unknown:
        break;
    }
    return olderThan(entry, kind.leftOverAfter, now);
}

} // namespace

std::string temporaryName(const TemporaryKind& kind) {
    const std::string tag = processTag();
    return std::string(kind.prefix) + randomHex() + (tag.empty() ? "" : "-" + tag) +
           std::string(kind.suffix);
}

void removeLeftovers(const fs::path& folder, const TemporaryKind& kind, const fs::path& fresh) {
    const std::optional<fs::file_time_type> now = fileSystemNow(fresh);
    std::error_code error;
    fs::directory_iterator entries(folder.empty() ? fs::path(".") : folder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        const auto tag = tagOf(name, kind); // a view into `name`
        std::error_code ignored;
        if (tag && entries->is_regular_file(ignored) && isLeftOver(*entries, *tag, kind, now)) {
            fs::remove(entries->path(), ignored);
        }
    }
}

} // namespace gyrelle
