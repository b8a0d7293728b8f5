#include "platform/posix/PendingFile.h"

#include "platform/posix/RemoveOnSignal.h"
#include "settings/Leftovers.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace gyrelle {
namespace {

namespace fs = std::filesystem;

using namespace std::chrono_literals;

constexpr int maxLinkDepth = 40;
// A long drawing keeps its files unwritten until the end; none takes a day.
constexpr TemporaryKind renderTemporary = {".gyrelle-render-", ".part", 24h};

std::string cannotWrite(const fs::path& path, const std::string& reason) {
    return "cannot write '" + path.string() + "': " + reason;
}

// A name beside the destination, so that any name that is legal for the output is legal here
// too, and that no other run picks at the same moment. What killed runs left there goes first.
fs::path temporaryBeside(const fs::path& destination) {
    removeLeftovers(destination.parent_path(), renderTemporary);
    return destination.parent_path() / temporaryName(renderTemporary);
}

// The check the system makes when a file is opened for writing in place: a file its user may
// not write is not replaced either, though the folder would allow it.
bool mayReplace(const fs::path& target, const fs::path& destination, std::string& error) {
    if (::faccessat(AT_FDCWD, destination.c_str(), W_OK, AT_EACCESS) == 0 || errno == ENOENT) {
        return true;
    }
    error = cannotWrite(target, std::strerror(errno));
    return false;
}

// Where the chain of symbolic links starting at `path` ends; `path` when it is no link.
bool followLinks(const fs::path& path, fs::path& end, std::string& error) {
    end = path;
    for (int depth = 0; depth <= maxLinkDepth; ++depth) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(end, ec))) {
            return true;
        }
        const fs::path link = fs::read_symlink(end, ec);
        if (ec) {
            error = cannotWrite(path, ec.message());
            return false;
        }
        end = link.is_absolute() ? link : end.parent_path() / link;
    }
    error = cannotWrite(path, std::strerror(ELOOP));
    return false;
}

} // namespace

DescriptorBuffer::DescriptorBuffer(int fd) : fd_(fd) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

DescriptorBuffer::~DescriptorBuffer() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool DescriptorBuffer::writeBuffered() {
    const char* next = pbase();
    while (next < pptr() && error_ == 0) {
        const ssize_t count = ::write(fd_, next, static_cast<std::size_t>(pptr() - next));
        if (count < 0 && errno != EINTR) {
            error_ = errno;
        } else if (count > 0) {
            next += count;
        }
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0;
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

int DescriptorBuffer::close() {
    writeBuffered();
    if (fd_ >= 0 && ::close(fd_) != 0 && error_ == 0) {
        error_ = errno;
    }
    fd_ = -1;
    return error_;
}

PendingFile::PendingFile(fs::path target, fs::path destination, fs::path temporary, int fd)
    : target_(std::move(target)), destination_(std::move(destination)),
      temporary_(std::move(temporary)), buffer_(fd), stream_(&buffer_) {}

std::unique_ptr<PendingFile> PendingFile::create(const fs::path& target, std::string& error) {
    fs::path destination;
    if (!followLinks(target, destination, error)) {
        return nullptr;
    }
    std::error_code ec;
    const fs::file_status status = fs::status(destination, ec);
    if (target.filename().empty() || fs::is_directory(status)) {
        error = cannotWrite(target, "it names a folder, not a file");
        return nullptr;
    }
    const bool inPlace = fs::exists(status) && !fs::is_regular_file(status);
    if (!inPlace && fs::exists(status) && !mayReplace(target, destination, error)) {
        return nullptr;
    }
    const fs::path temporary = inPlace ? fs::path() : temporaryBeside(destination);
    const int fd = inPlace
                       ? ::open(destination.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC)
                       : ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = cannotWrite(target, std::strerror(errno));
        return nullptr;
    }
    if (!inPlace && !removeOnEndingSignal(temporary)) {
        ::close(fd);
        ::unlink(temporary.c_str());
        error = cannotWrite(target, "too many outputs");
        return nullptr;
    }
    return std::unique_ptr<PendingFile>(new PendingFile(target, destination, temporary, fd));
}

PendingFile::~PendingFile() {
    if (!committed_ && !temporary_.empty()) {
        buffer_.close();
        ::unlink(temporary_.c_str());
        keepOnEndingSignal(temporary_);
    }
}

bool PendingFile::close(std::string& error) {
    if (closed_) {
        return true;
    }
    closed_ = true;
    stream_.flush();
    if (const int failure = buffer_.close()) {
        error = cannotWrite(target_, std::strerror(failure));
        return false;
    }
    return true;
}

bool PendingFile::commit(std::string& error) {
    if (!close(error)) {
        return false;
    }
    if (!temporary_.empty() && ::rename(temporary_.c_str(), destination_.c_str()) != 0) {
        error = cannotWrite(target_, std::strerror(errno));
        return false;
    }
    committed_ = true;
    keepOnEndingSignal(temporary_);
    return true;
}

} // namespace gyrelle
