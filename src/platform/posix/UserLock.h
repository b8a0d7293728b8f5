// The per-user lock that lets one copy run at a time: its files, their folders and the lock.
#pragma once

#include "platform/posix/PosixFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <system_error>
#include <vector>

namespace gyrelle {

// Why a lock file or its folder is refused, where the system has no error number for it.
enum class UserLockError {
    folderOpenToOthers = 1, // another user could make or replace the lock file first
    folderOfAnotherUser,
    fileOfAnotherUser,
    notAnOrdinaryFile,
    heldAfterMending, // was open to other users, one of whom may hold it still
};
const std::error_category& userLockCategory();
std::error_code make_error_code(UserLockError error);

// The lock's file name for a machine of this host name: `.gyrelle-<host>.lock`, letters,
// digits, '.' and '-' as they are and every other byte as '_' and two hex digits; '_' alone
// for no name. A home may be shared between machines, each running its own saver, so two
// host names never share a file.
std::string lockFileName(std::string_view hostName);

// The folders a user's locks may live in.
struct LockFolders {
    std::optional<std::filesystem::path> home; // the password database's (passwordHome)
    std::filesystem::path runtime;             // the user's runtime folder on this machine
    std::filesystem::path sharedTemporary;     // /tmp, for a user with neither
};
LockFolders lockFoldersOf(uid_t user);

// The lock files of `user` on this machine; a copy runs only while it holds all of them.
// First the home's, named after the host (whatever the environment says and whether or not a
// login session exists), then the runtime folder's where one exists: the runtime folder is
// the machine's own, so a host renamed between two starts still finds the first copy. A user
// with no home has the runtime folder's alone, else one in <sharedTemporary>/gyrelle-<uid>.
// Every folder must be the user's and changeable by no one else (better no saver than one
// anyone can stop); a home writable by the user's private group is the user's. `files` holds
// the refused file when a folder is refused, for the message.
std::error_code lockFilesIn(const LockFolders& folders, uid_t user, std::string_view hostName,
                            std::vector<std::filesystem::path>& files);
// The same for this machine's folders and host name, the latter read once for the process.
std::error_code userLockFiles(uid_t user, std::vector<std::filesystem::path>& files);

// Whether only `user` may change `folder`: theirs, and writable by no one else, but for a
// group of the user's alone (a private group: the user's name, the user's primary group, no
// other member).
std::error_code checkPrivateFolder(const std::filesystem::path& folder, uid_t user);

// One per-user lock, held for the life of the object; the kernel drops it on any end, crashes
// included, so a dead holder never blocks the next.
class UserLock {
public:
    UserLock() = default;
    UserLock(UserLock&& other) noexcept = default;
    UserLock& operator=(UserLock&&) = delete;
    UserLock(const UserLock&) = delete;
    UserLock& operator=(const UserLock&) = delete;

    // Takes the lock file `file`: an ordinary file of the user's alone (made 0600, an open
    // one's mode mended), never followed through a link. `heldElsewhere` tells a lock another
    // copy holds from a lock that could not be had at all (the error).
    std::error_code acquire(const std::filesystem::path& file, bool& heldElsewhere);

private:
    FileDescriptor file_; // open while the lock is held
};

} // namespace gyrelle

template <> struct std::is_error_code_enum<gyrelle::UserLockError> : std::true_type {};
