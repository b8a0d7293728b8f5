#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <system_error>

namespace gyrelle {

// The lock's file name for a machine of this host name: `.gyrelle-<host>.lock`, every byte
// but letters, digits, '.', '-' and '_' made '_' ("unnamed" for no name). A home may be shared
// between machines, and each runs its own saver.
std::string lockFileName(std::string_view hostName);

// Where a user's lock lives, whatever the environment says and whether or not a login session
// exists: in the home folder the password database gives for `user` (not $HOME), named after
// this machine. No other user can make that file first: the folder must be the user's and
// writable by no one else (a folder open to others is refused: better no saver than one
// anyone can stop). A user with no home in the password database has the lock in
// /tmp/gyrelle-<uid>, which must be the user's alone in the same way. `file` is set even when
// the folder is refused, for the message.
std::error_code userLockFile(uid_t user, std::filesystem::path& file);
// The same for a given home folder and host name (tests).
std::error_code lockFileIn(const std::filesystem::path& home, uid_t user, std::string_view hostName,
                           std::filesystem::path& file);

// One per-user lock, held for the life of the object; the kernel drops it on any end, crashes
// included, so a dead holder never blocks the next.
class UserLock {
public:
    UserLock() = default;
    ~UserLock();
    UserLock(const UserLock&) = delete;
    UserLock& operator=(const UserLock&) = delete;

    // Takes the lock file `file`: an ordinary file of the user's, never followed through a
    // link. `heldElsewhere` tells a lock another process holds from a lock that could not be
    // had at all (the error).
    std::error_code acquire(const std::filesystem::path& file, bool& heldElsewhere);

private:
    int fd_ = -1;
};

} // namespace gyrelle
