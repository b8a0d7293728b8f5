// The render tool's outputs: a temporary file beside each, renamed over it when complete.
#include "platform/posix/PendingFile.h"

#include "platform/posix/RemoveOnSignal.h"
#include "settings/Leftovers.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace gyrelle {
namespace {

namespace fs = std::filesystem;

using namespace std::chrono_literals;

// A long drawing keeps its files unwritten until the end; none takes a day.
constexpr TemporaryKind renderTemporary = {".gyrelle-render-", ".part", 24h};

class OutputFileCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "output file"; }

    std::string message(int value) const override {
        switch (static_cast<OutputFileError>(value)) {
        case OutputFileError::namesAFolder:
            return "it names a folder, not a file";
        case OutputFileError::tooManyOutputs:
            return "too many outputs";
        case OutputFileError::noReader:
            return "no program is reading from it";
        }
        return "Unknown error";
    }
};

// A name beside the destination, so that any name that is legal for the output is legal here
// too, and that no other run picks at the same moment.
fs::path temporaryBeside(const fs::path& destination) {
    return destination.parent_path() / temporaryName(renderTemporary);
}

// The check the system makes when a file is opened for writing in place: a file its user may
// not write is not replaced either, though the folder would allow it.
std::error_code mayReplace(const fs::path& destination) {
    if (::faccessat(AT_FDCWD, destination.c_str(), W_OK, AT_EACCESS) == 0 || errno == ENOENT) {
        return {};
    }
    return lastError();
}

// An output that is no ordinary file, opened as the system finds it: the system reaches what
// a walk along the links cannot (/dev/stdout, /dev/fd/N of a pipe). A FIFO that no program
// reads is refused at once instead of waiting for one.
int openInPlace(const fs::path& target, bool fifo, std::error_code& error) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = fifo && errno == ENXIO ? OutputFileError::noReader : lastError();
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) { // written as a stream
        error = lastError();
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

const std::error_category& outputFileCategory() {
    static const OutputFileCategory category;
    return category;
}

std::error_code make_error_code(OutputFileError error) {
    return {static_cast<int>(error), outputFileCategory()};
}

DescriptorBuffer::DescriptorBuffer(int fd) : fd_(fd) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool DescriptorBuffer::writeBuffered() {
    if (!error_) {
        error_ = writeAll(fd_.get(), {pbase(), static_cast<std::size_t>(pptr() - pbase())});
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return !error_;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
    if (!writeBuffered()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int DescriptorBuffer::sync() {
    return writeBuffered() ? 0 : -1;
}

std::error_code DescriptorBuffer::close() {
    writeBuffered();
    const std::error_code closing = fd_.close();
    if (!error_) {
        error_ = closing;
    }
    return error_;
}

PendingFile::PendingFile(fs::path target, fs::path destination, fs::path temporary, int fd)
    : target_(std::move(target)), destination_(std::move(destination)),
      temporary_(std::move(temporary)), buffer_(fd), stream_(&buffer_) {}

std::unique_ptr<PendingFile> PendingFile::create(const fs::path& target, std::error_code& error) {
    // A chain of links is written through to its end; whatever lstat could not examine there
    // is left to the open below to report.
    LinkEnd end;
    if ((error = followLinks(target, end))) {
        return nullptr;
    }
    struct stat status = {};
    const bool exists = ::stat(target.c_str(), &status) == 0;
    if (target.filename().empty() || (exists && S_ISDIR(status.st_mode))) {
        error = OutputFileError::namesAFolder;
        return nullptr;
    }
    if (exists && !S_ISREG(status.st_mode)) {
        const int fd = openInPlace(target, S_ISFIFO(status.st_mode), error);
        if (fd < 0) {
            return nullptr;
        }
        error.clear();
        return std::unique_ptr<PendingFile>(new PendingFile(target, end.path, {}, fd));
    }
    return createBeside(target, end.path, error);
}

std::unique_ptr<PendingFile> PendingFile::createBeside(const fs::path& target,
                                                       const fs::path& destination,
                                                       std::error_code& error) {
    if ((error = mayReplace(destination))) {
        return nullptr;
    }
    const fs::path temporary = temporaryBeside(destination);
    const int fd = openReplacement(temporary, destination);
    if (fd < 0) {
        error = lastError();
        return nullptr;
    }
    if (!removeOnEndingSignal(temporary)) {
        ::close(fd);
        ::unlink(temporary.c_str());
        error = OutputFileError::tooManyOutputs;
        return nullptr;
    }
    // What killed runs left there goes now; the new file tells the file system's time, which
    // other machines' runs stamp their files by.
    removeLeftovers(destination.parent_path(), renderTemporary, temporary);
    error.clear();
    return std::unique_ptr<PendingFile>(new PendingFile(target, destination, temporary, fd));
}

PendingFile::~PendingFile() {
    if (!committed_ && !temporary_.empty()) {
        buffer_.close();
        ::unlink(temporary_.c_str());
        keepOnEndingSignal(temporary_);
    }
}

std::error_code PendingFile::close() {
    if (closed_) {
        return {};
    }
    closed_ = true;
    stream_.flush();
    return buffer_.close();
}

std::error_code PendingFile::commit() {
    if (const std::error_code error = close()) {
        return error;
    }
    if (!temporary_.empty() && ::rename(temporary_.c_str(), destination_.c_str()) != 0) {
        return lastError();
    }
    committed_ = true;
    keepOnEndingSignal(temporary_);
    return {};
}

} // namespace gyrelle
