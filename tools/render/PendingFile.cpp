/*
 * Writes output to a temporary file and renames it over its target at the end. create() opens the
 * temporary file, the caller fills its stream, and commit() closes it, checks the stream and
 * renames it. Until that succeeds, the destructor still closes and deletes the temporary file.
 */
#include "render/PendingFile.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

namespace gyrelle::render {
namespace {

namespace fs = std::filesystem;

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

std::string reason() {
    return errno != 0 ? std::string(std::strerror(errno)) : std::string("unknown error");
}

// A name beside the target that no other run picks at the same moment.
fs::path temporaryBeside(const fs::path& target) {
    std::random_device device;
    const auto suffix = std::to_string(device()) + std::to_string(device());
    // Staying in the target's folder keeps the later rename within one directory; "a/b.png"
    // becomes "a/.b.png.part-" and digits.
    return target.parent_path() / ("." + target.filename().string() + ".part-" + suffix);
}

} // namespace

PendingFile::PendingFile(fs::path target, fs::path temporary)
    : target_(std::move(target)), temporary_(std::move(temporary)) {}

std::unique_ptr<PendingFile> PendingFile::create(const fs::path& target, std::string& error) {
    std::error_code ec;
    // A path such as "out/" has an empty file name.
    if (target.filename().empty() || fs::is_directory(target, ec)) {
        error = "cannot write " + quoted(target) + ": it names a folder, not a file";
        return nullptr;
    }
    std::unique_ptr<PendingFile> file(new PendingFile(target, temporaryBeside(target)));
    // Cleared so that reason() cannot report an older, unrelated error.
    errno = 0;
    file->stream_.open(file->temporary_, std::ios::binary | std::ios::trunc);
    if (!file->stream_.is_open()) {
        error = "cannot write " + quoted(target) + ": " + reason();
        return nullptr;
    }
    return file;
}

PendingFile::~PendingFile() {
    if (!committed_) {
        stream_.close();
        std::error_code ignored;
        fs::remove(temporary_, ignored);
    }
}

bool PendingFile::close(std::string& error) {
    // commit() closes again after a caller's own close(); the stream's fail state still holds the
    // earlier result.
    if (!stream_.is_open()) {
        return !stream_.fail();
    }
    errno = 0;
    stream_.flush();
    stream_.close();
    // This also catches a write that failed long before the flush, as the fail state stays set.
    if (stream_.fail()) {
        error = "cannot write " + quoted(target_) + ": " + reason();
        return false;
    }
    return true;
}

bool PendingFile::commit(std::string& error) {
    if (!close(error)) {
        return false;
    }
    std::error_code ec;
    fs::rename(temporary_, target_, ec);
    if (ec) {
        error = "cannot write " + quoted(target_) + ": " + ec.message();
        return false;
    }
    committed_ = true;
    return true;
}

} // namespace gyrelle::render
