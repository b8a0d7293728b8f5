// The POSIX file calls shared by the settings file and the render tool's outputs.
#include "platform/posix/PosixFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace gyrelle {
namespace {

constexpr int maxLinkDepth = 40;
constexpr mode_t ownerReadWrite = S_IRUSR | S_IWUSR;
constexpr mode_t newFileMode = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;

// Where anyone may make a link, a link of someone else's may only lead to their own files.
std::error_code mayFollow(const std::filesystem::path& link, const struct stat& linkStatus) {
    // A bare name such as "a.ini" has no parent path, so the working directory is the folder
    // checked.
    const std::filesystem::path folder = link.parent_path();
    struct stat folderStatus = {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &folderStatus) != 0) {
        return lastError();
    }
    // Both bits must be set: 01777 counts as open to all, while 0777 or 01770 does not and its
    // links are followed whoever owns them.
    const bool openToAll =
        (folderStatus.st_mode & S_ISVTX) != 0 && (folderStatus.st_mode & S_IWOTH) != 0;
    if (!openToAll || linkStatus.st_uid == ::geteuid() ||
        linkStatus.st_uid == folderStatus.st_uid) {
        return {};
    }
    return std::make_error_code(std::errc::permission_denied);
}

} // namespace

std::error_code lastError() {
    return {errno, std::generic_category()};
}

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far would leak if it were overwritten unclosed; an error from
        // this close is dropped.
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

std::error_code FileDescriptor::close() {
    const int fd = fd_;
    // Cleared before the close, even one that fails, so the destructor cannot close the same
    // number again after another open has been given it.
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0 ? std::error_code() : lastError();
}

std::error_code writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t count = ::write(fd, text.data(), text.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return lastError();
        }
        // A write may take only part of the text; the next turn starts at the first byte not yet
        // written.
        text.remove_prefix(static_cast<std::size_t>(count));
    }
    return {};
}

int openReplacement(const std::filesystem::path& path, const std::filesystem::path& replacing) {
    struct stat old = {};
    const bool keep = ::stat(replacing.c_str(), &old) == 0;
    // An old mode of 0444 becomes 0644; with no old file, 0666 is asked for and a umask of 022
    // leaves 0644.
    const mode_t mode =
        keep ? static_cast<mode_t>((old.st_mode & 07777) | ownerReadWrite) : newFileMode;
    // O_EXCL makes an existing name fail with EEXIST, which replaceFile relies on to leave that
    // file alone.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    // The umask has taken its bits from the mode asked for; the old file's are kept exactly.
    if (fd >= 0 && keep && ::fchmod(fd, mode) != 0) {
        // close and unlink may change errno, and the caller reads it for the reason fchmod failed.
        const int reason = errno;
        ::close(fd);
        ::unlink(path.c_str());
        errno = reason;
        return -1;
    }
    return fd;
}

std::error_code followLinks(const std::filesystem::path& start, LinkEnd& end) {
    end = {start, {}, 0};
    for (int depth = 0;; ++depth) {
        struct stat status = {};
        if (::lstat(end.path.c_str(), &status) != 0) {
            // Not a failure here: the caller judges it, as findSaveTarget does when it accepts a
            // missing file. After a dangling link, `type` still holds the link's kind, so
            // `unexamined` is to be read first.
            end.unexamined = lastError();
            return {};
        }
        end.type = status.st_mode & S_IFMT;
        if (!S_ISLNK(status.st_mode)) {
            return {};
        }
        // Tested only on a link: depths 0 to 39 follow 40 links, a file at depth 40 is still
        // accepted, and a 41st link fails.
        if (depth == maxLinkDepth) {
            return std::make_error_code(std::errc::too_many_symbolic_link_levels);
        }
        if (const std::error_code refused = mayFollow(end.path, status)) {
            return refused;
        }
        std::error_code error;
        const std::filesystem::path link = std::filesystem::read_symlink(end.path, error);
        if (error) {
            return error;
        }
        // A link /a/b/x to ../y gives /a/b/../y, left unnormalised so that the system resolves the
        // "..".
        end.path = link.is_absolute() ? link : end.path.parent_path() / link;
    }
}

} // namespace gyrelle
