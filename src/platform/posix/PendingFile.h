// The render tool's outputs: written beside the destination and put in its place when whole.
#pragma once

#include "platform/posix/PosixFile.h"

#include <array>
#include <filesystem>
#include <memory>
#include <ostream>
#include <streambuf>
#include <system_error>

namespace gyrelle {

// Reasons an output cannot be written that the system has no error number for.
enum class OutputFileError {
    namesAFolder = 1, // the name given is a folder's, or ends in a slash
    tooManyOutputs,   // more than the ending signals' handler can remove
    noReader,         // a FIFO that no program has open for reading
};
const std::error_category& outputFileCategory();
std::error_code make_error_code(OutputFileError error);

// An output stream onto a file descriptor that keeps the system's reason for the first write
// that failed, so the message can name the file and the cause.
class DescriptorBuffer final : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd);
    DescriptorBuffer(const DescriptorBuffer&) = delete;
    DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

    // Writes what is buffered and closes; the first error, or none.
    std::error_code close();

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool writeBuffered();

    FileDescriptor fd_;
    std::error_code error_;
    std::array<char, 64 * 1024> buffer_{};
};

// A file written under a temporary name beside its target and renamed onto it only by
// commit(), so a failed or interrupted run never leaves a half-written file under the name
// asked for, nor the temporary file. A symbolic link is written through to where it ends. An
// output that exists and is no ordinary file (a device, a FIFO, the pipe of /dev/stdout) is
// written in place, as a stream; a FIFO that no program reads is refused, not waited on. An
// ordinary file is replaced only where its user could write it in place, and keeps its
// permissions. Temporary files of runs that ended without removing them (a hard kill) go with
// the next run beside them.
class PendingFile {
public:
    // Opens the file to write; on failure returns null and says why in `error`.
    static std::unique_ptr<PendingFile> create(const std::filesystem::path& target,
                                               std::error_code& error);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    std::ostream& stream() { return stream_; }
    // The name it was asked for, which messages give.
    const std::filesystem::path& target() const { return target_; }
    // The file that is written in the end, links followed: two outputs must not share it.
    const std::filesystem::path& destination() const { return destination_; }
    // Writes out and closes the temporary file; an error when anything written was lost.
    std::error_code close();
    // Puts the closed file in place of the target.
    std::error_code commit();

private:
    PendingFile(std::filesystem::path target, std::filesystem::path destination,
                std::filesystem::path temporary, int fd);
    // An ordinary file, or none yet: written beside `destination`, then renamed onto it.
    static std::unique_ptr<PendingFile> createBeside(const std::filesystem::path& target,
                                                     const std::filesystem::path& destination,
                                                     std::error_code& error);

    std::filesystem::path target_;
    std::filesystem::path destination_;
    std::filesystem::path temporary_; // empty when written in place
    DescriptorBuffer buffer_;
    std::ostream stream_;
    bool closed_ = false;
    bool committed_ = false;
};

} // namespace gyrelle

template <> struct std::is_error_code_enum<gyrelle::OutputFileError> : std::true_type {};
