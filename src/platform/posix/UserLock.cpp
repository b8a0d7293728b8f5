#include "platform/posix/UserLock.h"

#include "platform/posix/PosixFile.h"

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace gyrelle {
namespace {

namespace fs = std::filesystem;

bool isNameByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

// A folder only `user` may change. Links are followed: homes are often reached through one,
// and the password database, which names the folder, is the system's.
std::error_code checkPrivateFolder(const fs::path& folder, uid_t user) {
    struct stat status = {};
    if (::stat(folder.c_str(), &status) != 0) {
        return lastError();
    }
    if (!S_ISDIR(status.st_mode)) {
        return std::make_error_code(std::errc::not_a_directory);
    }
    if (status.st_uid != user || (status.st_mode & 022) != 0) {
        return std::make_error_code(std::errc::permission_denied);
    }
    return {};
}

std::error_code homeFromPasswordDatabase(uid_t user, fs::path& home) {
    std::vector<char> buffer(16384);
    passwd entry = {};
    passwd* found = nullptr;
    const int error = ::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found);
    if (found == nullptr || entry.pw_dir == nullptr || *entry.pw_dir == '\0') {
        return {error != 0 ? error : ENOENT, std::generic_category()};
    }
    home = entry.pw_dir;
    return {};
}

std::string hostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    return name;
}

} // namespace

std::string lockFileName(std::string_view hostName) {
    std::string name = hostName.empty() ? std::string("unnamed") : std::string(hostName);
    for (char& c : name) {
        if (!isNameByte(c)) {
            c = '_';
        }
    }
    return ".gyrelle-" + name + ".lock";
}

std::error_code lockFileIn(const fs::path& home, uid_t user, std::string_view hostName,
                           fs::path& file) {
    file = home / lockFileName(hostName);
    return checkPrivateFolder(home, user);
}

std::error_code userLockFile(uid_t user, fs::path& file) {
    fs::path home;
    file.clear();
    if (!homeFromPasswordDatabase(user, home)) {
        return lockFileIn(home, user, hostName(), file);
    }
    // A user the system knows no home for (an id given to a container, say) still runs one
    // saver at a time: in a folder of the shared temporary folder that is the user's alone.
    const fs::path folder = fs::path("/tmp") / ("gyrelle-" + std::to_string(user));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        file = folder / lockFileName(hostName());
        return lastError();
    }
    return lockFileIn(folder, user, hostName(), file);
}

UserLock::~UserLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::error_code UserLock::acquire(const fs::path& file, bool& heldElsewhere) {
    heldElsewhere = false;
    // The file is never removed: removing it would let a third copy lock a fresh file. Open
    // for writing, as NFS needs for an exclusive lock; a home mounted read-only is locked
    // through the file it has.
    constexpr int flags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(file.c_str(), O_RDWR | flags, 0600);
    if (fd < 0 && errno == EROFS) {
        fd = ::open(file.c_str(), O_RDONLY | flags, 0600);
    }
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
