// The POSIX side of the settings file: reading that never blocks, and a replacement that is
// exclusive, flushed and atomic, and that signals cannot cut short.
#include "platform/posix/EndingSignals.h"
#include "platform/posix/PosixFile.h"
#include "ports/SettingsFileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gyrelle {
namespace {

namespace fs = std::filesystem;

std::error_code readAll(int fd, std::size_t limit, std::string& text) {
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return lastError();
        }
        if (count == 0) {
            return {};
        }
        text.append(chunk, static_cast<std::size_t>(count));
        if (text.size() > limit) {
            return SettingsFileError::tooLarge;
        }
    }
}

std::error_code writeFlushed(const fs::path& temporary, std::string_view text,
                             const fs::path& target) {
    FileDescriptor fd(openReplacement(temporary, target));
    if (fd.get() < 0) {
        return lastError();
    }
    if (const std::error_code error = writeAll(fd.get(), text)) {
        return error;
    }
    if (::fsync(fd.get()) != 0) {
        return lastError();
    }
    return fd.close();
}

} // namespace

std::error_code readOrdinaryFile(const fs::path& path, std::size_t limit, std::string& text) {
    text.clear();
    struct stat status = {};
    if (::stat(path.c_str(), &status) != 0) {
        return lastError();
    }
    if (!S_ISREG(status.st_mode)) {
        return SettingsFileError::notAnOrdinaryFile;
    }
    // Non-blocking, should the file have been swapped for a FIFO since the check.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        return lastError();
    }
    if (::fstat(fd.get(), &status) != 0) {
        return lastError();
    }
    if (!S_ISREG(status.st_mode)) {
        return SettingsFileError::notAnOrdinaryFile;
    }
    return readAll(fd.get(), limit, text);
}

std::error_code findSaveTarget(const fs::path& path, fs::path& target) {
    LinkEnd end;
    const std::error_code error = followLinks(path, end);
    target = end.path;
    if (error) {
        return error;
    }
    if (end.unexamined) { // a missing file is made
        return end.unexamined == std::errc::no_such_file_or_directory ? std::error_code()
                                                                      : end.unexamined;
    }
    if (end.type != S_IFREG) {
        return SettingsFileError::notAnOrdinaryFile;
    }
    // The check the system makes when the file is opened for writing in place.
    return ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0 ? std::error_code()
                                                                        : lastError();
}

std::error_code replaceFile(const fs::path& target, const fs::path& temporary,
                            std::string_view text, fs::path& failedFile) {
    const EndingSignalsDeferred deferred;
    failedFile = target;
    std::error_code error = writeFlushed(temporary, text, target);
    if (error == std::errc::file_exists) {
        return error; // someone else's file: not ours to remove
    }
    if (!error && ::rename(temporary.c_str(), target.c_str()) != 0) {
        error = lastError();
        // Both are in one folder that was there a moment ago: what is missing is the new file.
        if (error == std::errc::no_such_file_or_directory) {
            failedFile = temporary;
        }
    }
    if (error) {
        ::unlink(temporary.c_str());
    }
    return error;
}

std::error_code flushFolder(const fs::path& folder) {
    FileDescriptor fd(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) {
        return lastError();
    }
    if (::fsync(fd.get()) != 0 && errno != EINVAL) { // some file systems cannot sync a folder
        return lastError();
    }
    return fd.close();
}

} // namespace gyrelle
