#include "platform/posix/UserLock.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gyrelle {
namespace {

namespace fs = std::filesystem;

std::error_code lastError() {
    return {errno, std::generic_category()};
}

// A folder only `user` may change, reached without following a link.
std::error_code checkPrivateFolder(const fs::path& folder, uid_t user) {
    struct stat status = {};
    if (::lstat(folder.c_str(), &status) != 0) {
        return lastError();
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != user || (status.st_mode & 022) != 0) {
        return std::make_error_code(std::errc::permission_denied);
    }
    return {};
}

} // namespace

std::error_code userLockFolder(uid_t user, fs::path& folder, const fs::path& runtimeRoot,
                               const fs::path& sharedRoot) {
    const std::string id = std::to_string(user);
    folder = runtimeRoot / id;
    if (!checkPrivateFolder(folder, user)) {
        return {};
    }
    folder = sharedRoot / ("gyrelle-" + id);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return lastError();
    }
    return checkPrivateFolder(folder, user);
}

UserLock::~UserLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::error_code UserLock::acquire(const fs::path& folder, bool& heldElsewhere) {
    heldElsewhere = false;
    // The file is never removed: removing it would let a third copy lock a fresh file.
    const fs::path path = folder / "gyrelle.lock";
    const int fd =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        return lastError();
    }
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != geteuid()) {
        ::close(fd);
        return std::make_error_code(std::errc::permission_denied);
    }
    // An flock belongs to the open file and goes with the process however it ends.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const std::error_code error = lastError();
        ::close(fd);
        heldElsewhere = error == std::errc::operation_would_block;
        return heldElsewhere ? std::error_code() : error;
    }
    fd_ = fd;
    return {};
}

} // namespace gyrelle
