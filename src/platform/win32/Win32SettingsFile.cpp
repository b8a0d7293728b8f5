// The Win32 side of the settings file. The C runtime's exclusive open and the standard
// library's symbolic links do not work here, so the file is made, flushed and moved into
// place with the system's own calls.
#include "platform/win32/Win32.h"
#include "ports/SettingsFileSystem.h"

namespace gyrelle {
namespace {

namespace fs = std::filesystem;

// The system's own error, so that its message is the system's own text in the user's language
// ("in use by another process", not "Permission denied"); it still compares equal to the
// portable conditions (std::errc::file_exists).
std::error_code systemError(DWORD error) {
    return {static_cast<int>(error), std::system_category()};
}

std::error_code lastError() {
    return systemError(GetLastError());
}

// Closes on every way out of a scope.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (valid()) {
            CloseHandle(handle_);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    std::error_code close() {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return CloseHandle(handle) ? std::error_code() : lastError();
    }

private:
    HANDLE handle_;
};

bool isOrdinary(DWORD attributes) {
    return (attributes &
            (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

std::error_code readAll(HANDLE file, std::size_t limit, std::string& text) {
    char chunk[64 * 1024];
    for (;;) {
        DWORD count = 0;
        if (!ReadFile(file, chunk, sizeof chunk, &count, nullptr)) {
            return lastError();
        }
        if (count == 0) {
            return {};
        }
        text.append(chunk, count);
        if (text.size() > limit) {
            return SettingsFileError::tooLarge;
        }
    }
}

std::error_code writeAll(HANDLE file, std::string_view text) {
    while (!text.empty()) {
        DWORD written = 0;
        const auto size = static_cast<DWORD>(text.size());
        if (!WriteFile(file, text.data(), size, &written, nullptr)) {
            return lastError();
        }
        text.remove_prefix(written);
    }
    return {};
}

std::error_code writeFlushed(const fs::path& temporary, std::string_view text) {
    Handle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        return lastError();
    }
    if (const std::error_code error = writeAll(file.get(), text)) {
        return error;
    }
    if (!FlushFileBuffers(file.get())) {
        return lastError();
    }
    return file.close();
}

// The move answers "access denied" for a file another program holds open; asking for the
// right to delete the file tells that case apart.
std::error_code whyNotReplaced(const fs::path& target) {
    const DWORD moveError = GetLastError();
    if (moveError == ERROR_ACCESS_DENIED) {
        Handle probe(CreateFileW(target.c_str(), DELETE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!probe.valid() && GetLastError() == ERROR_SHARING_VIOLATION) {
            return systemError(ERROR_SHARING_VIOLATION);
        }
    }
    return systemError(moveError);
}

} // namespace

std::error_code readOrdinaryFile(const fs::path& path, std::size_t limit, std::string& text) {
    text.clear();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return lastError();
    }
    if (!isOrdinary(attributes)) {
        return SettingsFileError::notAnOrdinaryFile;
    }
    Handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        return lastError();
    }
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
        return SettingsFileError::notAnOrdinaryFile;
    }
    return readAll(file.get(), limit, text);
}

std::error_code findSaveTarget(const fs::path& path, fs::path& target) {
    target = path;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // A missing file is made; a missing folder shows when the new file is created.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? std::error_code()
                                                                              : systemError(error);
    }
    if (!isOrdinary(attributes)) {
        return SettingsFileError::notAnOrdinaryFile;
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return SettingsFileError::readOnly;
    }
    return {};
}

std::error_code replaceFile(const fs::path& target, const fs::path& temporary,
                            std::string_view text, fs::path& failedFile) {
    failedFile = target;
    std::error_code error = writeFlushed(temporary, text);
    if (error == std::errc::file_exists) {
        return error; // someone else's file: not ours to remove
    }
    if (!error && !MoveFileExW(temporary.c_str(), target.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = whyNotReplaced(target);
        if (error == systemError(ERROR_FILE_NOT_FOUND)) { // the source: the new file is gone
            failedFile = temporary;
        }
    }
    if (error) {
        DeleteFileW(temporary.c_str());
    }
    return error;
}

// The folder entry is written through by the move itself.
std::error_code flushFolder(const fs::path&) {
    return {};
}

// Process ids say nothing across machines, and no boot of Windows is named here: only the age
// of a file tells that it is left over.
std::string processTag() {
    return {};
}

ProcessState processState(std::string_view) {
    return ProcessState::unknown;
}

} // namespace gyrelle
