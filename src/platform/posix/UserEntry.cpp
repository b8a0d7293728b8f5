// A user's entry in the password database, looked up with the thread-safe getpwuid_r.
#include "platform/posix/UserEntry.h"

#include <cerrno>
#include <pwd.h>
#include <utility>
#include <vector>

namespace gyrelle {
namespace {

// Far beyond any real entry; a database that wants more has none we could use.
constexpr std::size_t maxEntrySize = std::size_t{1} << 20;

} // namespace

std::optional<UserEntry> userEntry(uid_t user) {
    for (std::size_t size = 16384; size <= maxEntrySize; size *= 2) {
        std::vector<char> buffer(size);
        passwd entry = {};
        passwd* found = nullptr;
        const int error = ::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE) {
            continue;
        }
        if (error != 0 || found == nullptr) {
            return std::nullopt;
        }
        return UserEntry{entry.pw_name != nullptr ? entry.pw_name : "",
                         entry.pw_dir != nullptr ? entry.pw_dir : "", entry.pw_gid};
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> passwordHome(uid_t user) {
    std::optional<UserEntry> entry = userEntry(user);
    if (!entry || entry->home.empty()) {
        return std::nullopt;
    }
    return std::filesystem::path(std::move(entry->home));
}

} // namespace gyrelle
