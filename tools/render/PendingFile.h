#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace gyrelle::render {

// A file written under a temporary name beside its target and renamed onto it only by
// commit(), so a failed run never leaves a half-written file under the name asked for.
// Until then the destructor removes the temporary file.
class PendingFile {
public:
    // Creates the temporary file; on failure returns null and says why in `error`.
    static std::unique_ptr<PendingFile> create(const std::filesystem::path& target,
                                               std::string& error);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    std::ostream& stream() { return stream_; }
    // Writes out and closes the temporary file; false when anything written was lost.
    bool close(std::string& error);
    // Puts the closed file in place of the target.
    bool commit(std::string& error);

private:
    PendingFile(std::filesystem::path target, std::filesystem::path temporary);

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    std::ofstream stream_;
    bool committed_ = false;
};

} // namespace gyrelle::render
