// SharedFolder: a folder as /tmp is, with links of another user's in it.
#pragma once

// A folder as /tmp is, sticky and writable by all, made inside a test's own folder, and links
// in it of another user's, which only root can make. While a SharedFolder exists, the kernel's
// own rule for such links (fs.protected_symlinks) is on, as Debian has it, where the test may
// turn it on; where it may not, the program's own rule is all that is tested.

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace gyrelle::testing {

class SharedFolder {
public:
    // Made in `parent`, owned by `owner`.
    SharedFolder(const std::filesystem::path& parent, uid_t owner) : path_(parent / "shared") {
        std::filesystem::create_directory(path_);
        made_ = ::chown(path_.c_str(), owner, owner) == 0 && ::chmod(path_.c_str(), 01777) == 0;
        std::ifstream(setting) >> old_;
        if (old_ != "1") {
            turnedOn_ = static_cast<bool>(std::ofstream(setting) << "1\n" << std::flush);
        }
    }
    ~SharedFolder() {
        if (turnedOn_) {
            std::ofstream(setting) << old_ << '\n';
        }
    }
    SharedFolder(const SharedFolder&) = delete;
    SharedFolder& operator=(const SharedFolder&) = delete;

    // Whether it is there with its owner and mode, which takes root.
    bool made() const { return made_; }
    const std::filesystem::path& path() const { return path_; }

    // A link to `to` named `name` in the folder, owned by `owner`; false when it cannot be.
    bool plantLink(const std::string& name, const std::filesystem::path& to, uid_t owner) const {
        std::error_code error;
        std::filesystem::create_symlink(to, path_ / name, error);
        return !error && ::lchown((path_ / name).c_str(), owner, owner) == 0;
    }

private:
    static constexpr const char* setting = "/proc/sys/fs/protected_symlinks";

    std::filesystem::path path_;
    bool made_ = false;
    std::string old_;
    bool turnedOn_ = false;
};

} // namespace gyrelle::testing
