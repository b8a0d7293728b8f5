// The POSIX file calls that the settings file and the render tool's outputs share.
#pragma once

// What the settings file and the render tool's outputs share of the POSIX file calls: the
// error of the call that failed, a descriptor closed on every way out, a write that finishes,
// the new file that replaces an old one, and the walk along a chain of symbolic links. What
// each does at the chain's end is its own policy and stays with it.

#include <filesystem>
#include <string_view>
#include <sys/types.h>
#include <system_error>

namespace gyrelle {

// The reason the system gave for the call that just failed (errno).
std::error_code lastError();

// Owns one descriptor (or none: -1, as a failed open gives) and closes it once, on every way
// out of a scope; a move hands it on.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int get() const { return fd_; }
    // The close is checked: a write can still fail there. Closing twice is no error.
    std::error_code close();

private:
    int fd_ = -1;
};

// Writes all of `text`, carrying on after a signal cuts a write short.
std::error_code writeAll(int fd, std::string_view text);

// Creates `path`, which must not exist, for writing, with the permissions of `replacing`, but
// never fewer than read and write for its owner; with read and write for all less the umask
// when there is no `replacing`. A descriptor, or -1 with errno set, as open gives. A symbolic
// link at `path` is not followed.
int openReplacement(const std::filesystem::path& path, const std::filesystem::path& replacing);

// The end of a chain of symbolic links: the first name in it that is no link, as lstat saw it.
struct LinkEnd {
    std::filesystem::path path;
    std::error_code unexamined; // why lstat failed there (no_such_file_or_directory: nothing)
    mode_t type = 0;            // its kind (the S_IFMT bits) when lstat succeeded
};

// Follows the links from `start` as the system would, relative ones from the link's folder.
// Fails when a link cannot be read or after as many links as the system follows (40). A link
// in a folder that is sticky and writable by all (/tmp) is followed only when it is the
// follower's own (the effective user's) or the folder owner's, else permission_denied: the
// rule of Linux's protected links, kept whether or not the system enforces it, so that another
// user's link there cannot send a write to a file of ours.
std::error_code followLinks(const std::filesystem::path& start, LinkEnd& end);

} // namespace gyrelle
