// A user's entry in the password database: the name, the home and the primary group.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace gyrelle {

struct UserEntry {
    std::string name;
    std::string home; // empty when the entry names none
    gid_t group = 0;
};

// The password database's entry for `user`, copied out of the system's buffer; nothing when
// the database has none. Safe on any thread.
std::optional<UserEntry> userEntry(uid_t user);

// The home the password database names for `user`, if any: where the lock lives, and where
// the settings live when the environment names no home.
std::optional<std::filesystem::path> passwordHome(uid_t user);

} // namespace gyrelle
