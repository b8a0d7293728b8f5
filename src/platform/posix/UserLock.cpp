// The per-user lock: where its files go, which folders may hold them, and the flock itself.
#include "platform/posix/UserLock.h"

#include "platform/posix/PosixFile.h"
#include "platform/posix/UserEntry.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace gyrelle {
namespace {

namespace fs = std::filesystem;

constexpr mode_t userAlone = S_IRUSR | S_IWUSR;

class UserLockCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "user lock"; }

    std::string message(int value) const override {
        switch (static_cast<UserLockError>(value)) {
        case UserLockError::folderOpenToOthers:
            return "its folder can be changed by other users";
        case UserLockError::folderOfAnotherUser:
            return "its folder belongs to another user";
        case UserLockError::fileOfAnotherUser:
            return "it belongs to another user";
        case UserLockError::notAnOrdinaryFile:
            return "it is not an ordinary file";
        case UserLockError::heldAfterMending:
            return "it was open to other users, one of whom holds it; it is now the user's alone";
        }
        return "Unknown error";
    }
};

bool isNameByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-';
}

// A group of the user's alone, as user-private-group systems make one for each user.
bool isPrivateGroup(gid_t gid, uid_t user) {
    const std::optional<UserEntry> owner = userEntry(user);
    std::array<char, 16384> buffer{};
    group entry = {};
    group* found = nullptr;
    if (!owner || owner->group != gid ||
        ::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        entry.gr_name == nullptr || owner->name != entry.gr_name) {
        return false;
    }
    for (char** member = entry.gr_mem; member != nullptr && *member != nullptr; ++member) {
        if (owner->name != *member) {
            return false;
        }
    }
    return true;
}

std::string hostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    return name;
}

// Where the runtime folder's lock goes, when that folder is the user's alone.
std::optional<fs::path> runtimeLock(const fs::path& runtime, uid_t user) {
    if (runtime.empty() || checkPrivateFolder(runtime, user)) {
        return std::nullopt;
    }
    return runtime / "gyrelle.lock";
}

// A user the system knows no home for (an id given to a container, say) still runs one saver
// at a time: in a folder of the shared temporary folder that is the user's alone. Another user
// can make that folder first, and so keep this user from any saver (docs/linux.md says so).
std::error_code sharedTemporaryLock(const fs::path& root, uid_t user, fs::path& file) {
    const fs::path folder = root / ("gyrelle-" + std::to_string(user));
    file = folder / "gyrelle.lock";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return lastError();
    }
    return checkPrivateFolder(folder, user);
}

// Locks the open lock file `fd` once it is known to be the user's alone.
std::error_code lockOpenFile(int fd, bool& heldElsewhere) {
    struct stat status = {};
    if (::fstat(fd, &status) != 0) {
        return lastError();
    }
    if (!S_ISREG(status.st_mode)) {
        return UserLockError::notAnOrdinaryFile;
    }
    if (status.st_uid != geteuid()) {
        return UserLockError::fileOfAnotherUser;
    }
    // Another user who could read the file could hold a shared lock on it, and keep this
    // user from any saver with no word why.
    const bool wasOpen = (status.st_mode & 07777 & ~userAlone) != 0;
    if (wasOpen && ::fchmod(fd, userAlone) != 0) {
        return lastError();
    }
    // An flock belongs to the open file and goes with the process however it ends.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        return {};
    }
    const std::error_code error = lastError();
    if (error != std::errc::operation_would_block) {
        return error;
    }
    if (wasOpen) {
        return UserLockError::heldAfterMending;
    }
    heldElsewhere = true;
    return {};
}

} // namespace

const std::error_category& userLockCategory() {
    static const UserLockCategory category;
    return category;
}

std::error_code make_error_code(UserLockError error) {
    return {static_cast<int>(error), userLockCategory()};
}

std::string lockFileName(std::string_view hostName) {
    constexpr std::string_view hexDigits = "0123456789abcdef";
    std::string name = hostName.empty() ? "_" : "";
    for (const char c : hostName) {
        if (isNameByte(c)) {
            name += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            name += {'_', hexDigits[byte >> 4], hexDigits[byte & 0xF]};
        }
    }
    return ".gyrelle-" + name + ".lock";
}

std::error_code checkPrivateFolder(const fs::path& folder, uid_t user) {
    // Links are followed: homes are often reached through one, and the password database,
    // which names the folder, is the system's.
    struct stat status = {};
    if (::stat(folder.c_str(), &status) != 0) {
        return lastError();
    }
    if (!S_ISDIR(status.st_mode)) {
        return std::make_error_code(std::errc::not_a_directory);
    }
    if (status.st_uid != user) {
        return UserLockError::folderOfAnotherUser;
    }
    if ((status.st_mode & S_IWOTH) != 0 ||
        ((status.st_mode & S_IWGRP) != 0 && !isPrivateGroup(status.st_gid, user))) {
        return UserLockError::folderOpenToOthers;
    }
    return {};
}

LockFolders lockFoldersOf(uid_t user) {
    return {passwordHome(user), "/run/user/" + std::to_string(user), "/tmp"};
}

std::error_code lockFilesIn(const LockFolders& folders, uid_t user, std::string_view hostName,
                            std::vector<fs::path>& files) {
    files.clear();
    const std::optional<fs::path> runtime = runtimeLock(folders.runtime, user);
    if (folders.home) {
        files.push_back(*folders.home / lockFileName(hostName));
        if (const std::error_code error = checkPrivateFolder(*folders.home, user)) {
            return error;
        }
        if (runtime) {
            files.push_back(*runtime);
        }
        return {};
    }
    if (runtime) {
        files.push_back(*runtime);
        return {};
    }
    fs::path file;
    const std::error_code error = sharedTemporaryLock(folders.sharedTemporary, user, file);
    files.push_back(file);
    return error;
}

std::error_code userLockFiles(uid_t user, std::vector<fs::path>& files) {
    static const std::string host = hostName(); // a rename meanwhile changes nothing
    return lockFilesIn(lockFoldersOf(user), user, host, files);
}

std::error_code UserLock::acquire(const fs::path& file, bool& heldElsewhere) {
    heldElsewhere = false;
    // The file is never removed: removing it would let a third copy lock a fresh file. Open
    // for writing, as NFS needs for an exclusive lock; a home mounted read-only is locked
    // through the file it has.
    constexpr int flags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    FileDescriptor opened(::open(file.c_str(), O_RDWR | flags, userAlone));
    if (!opened.isOpen() && errno == EROFS) {
        opened = FileDescriptor(::open(file.c_str(), O_RDONLY | flags, userAlone));
    }
    if (!opened.isOpen()) {
        return lastError();
    }
    const std::error_code error = lockOpenFile(opened.get(), heldElsewhere);
    if (!error && !heldElsewhere) {
        file_ = std::move(opened);
    }
    return error;
}

} // namespace gyrelle
