#pragma once

#include <filesystem>
#include <sys/types.h>
#include <system_error>

namespace gyrelle {

// Where a user's lock lives, whatever the environment says: the user's runtime folder
// /run/user/<uid> when it exists and is private to the user, otherwise /tmp/gyrelle-<uid>,
// made private when missing. A folder that is a link, belongs to someone else or may be
// written by others is refused. The roots are parameters for tests.
std::error_code userLockFolder(uid_t user, std::filesystem::path& folder,
                               const std::filesystem::path& runtimeRoot = "/run/user",
                               const std::filesystem::path& sharedRoot = "/tmp");

// One per-user lock, held for the life of the object; the kernel drops it on any end, crashes
// included, so a dead holder never blocks the next.
class UserLock {
public:
    UserLock() = default;
    ~UserLock();
    UserLock(const UserLock&) = delete;
    UserLock& operator=(const UserLock&) = delete;

    // Takes the lock file `gyrelle.lock` in `folder`: an ordinary file of the user's, never
    // followed through a link. `heldElsewhere` tells a lock another process holds from a lock
    // that could not be had at all (the error).
    std::error_code acquire(const std::filesystem::path& folder, bool& heldElsewhere);

private:
    int fd_ = -1;
};

} // namespace gyrelle
