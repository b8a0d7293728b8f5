#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace gyrelle {

// An output stream onto a file descriptor that keeps the system's reason for the first write
// that failed, so the message can name the file and the cause.
class DescriptorBuffer final : public std::streambuf {
public:
    explicit DescriptorBuffer(int fd);
    ~DescriptorBuffer() override;
    DescriptorBuffer(const DescriptorBuffer&) = delete;
    DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

    // Writes what is buffered and closes; the first error number, or 0.
    int close();

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool writeBuffered();

    int fd_;
    int error_ = 0;
    std::array<char, 64 * 1024> buffer_{};
};

// A file written under a temporary name beside its target and renamed onto it only by
// commit(), so a failed or interrupted run never leaves a half-written file under the name
// asked for, nor the temporary file. A symbolic link is written through to where it ends. An
// output that exists and is no ordinary file (a device, a FIFO) is written in place. An
// ordinary file is replaced only where its user could write it in place. Temporary files of
// runs that ended without removing them (a hard kill) go with the next run beside them.
class PendingFile {
public:
    // Opens the file to write; on failure returns null and says why in `error`.
    static std::unique_ptr<PendingFile> create(const std::filesystem::path& target,
                                               std::string& error);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    std::ostream& stream() { return stream_; }
    // The file that is written in the end, links followed: two outputs must not share it.
    const std::filesystem::path& destination() const { return destination_; }
    // Writes out and closes the temporary file; false when anything written was lost.
    bool close(std::string& error);
    // Puts the closed file in place of the target.
    bool commit(std::string& error);

private:
    PendingFile(std::filesystem::path target, std::filesystem::path destination,
                std::filesystem::path temporary, int fd);

    std::filesystem::path target_;
    std::filesystem::path destination_;
    std::filesystem::path temporary_; // empty when written in place
    DescriptorBuffer buffer_;
    std::ostream stream_;
    bool closed_ = false;
    bool committed_ = false;
};

} // namespace gyrelle
