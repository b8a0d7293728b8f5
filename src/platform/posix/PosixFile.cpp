#include "platform/posix/PosixFile.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace gyrelle {
namespace {

constexpr int maxLinkDepth = 40;

// Where anyone may make a link, a link of someone else's may only lead to their own files.
std::error_code mayFollow(const std::filesystem::path& link, const struct stat& linkStatus) {
    const std::filesystem::path folder = link.parent_path();
    struct stat folderStatus = {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &folderStatus) != 0) {
        return lastError();
    }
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

std::error_code FileDescriptor::close() {
    const int fd = fd_;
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
        text.remove_prefix(static_cast<std::size_t>(count));
    }
    return {};
}

std::error_code followLinks(const std::filesystem::path& start, LinkEnd& end) {
    end = {start, {}, 0};
    for (int depth = 0;; ++depth) {
        struct stat status = {};
        if (::lstat(end.path.c_str(), &status) != 0) {
            end.unexamined = lastError();
            return {};
        }
        end.type = status.st_mode & S_IFMT;
        if (!S_ISLNK(status.st_mode)) {
            return {};
        }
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
        end.path = link.is_absolute() ? link : end.path.parent_path() / link;
    }
}

} // namespace gyrelle
