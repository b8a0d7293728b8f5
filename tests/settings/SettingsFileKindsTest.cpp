// What the settings file meets on a POSIX system: FIFOs, devices, files the user may not
// write or read, and programs killed in the middle of a save. Windows has none of these in
// this form; its read-only attribute is covered where the Windows build is tested.
#ifndef _WIN32

#include "settings/SettingsFile.h"

#include "ports/SettingsFileSystem.h"
#include "posix/SharedFolder.h"
#include "settings/SettingsPrinting.h"
#include "settings/WriterTags.h"
#include "support/TemporaryFolder.h"
#include "support/Unprivileged.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <random>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gyrelle {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::string defaultLine = "300,10,0,1\r\n";
using testing::inChildAsUnprivilegedUser;
using testing::nobody;

class SettingsFileKinds : public TemporaryFolderTest {
protected:
    // A read that blocks would hang the test for good: end it instead.
    SettingsFileKinds() { alarm(20); }
    ~SettingsFileKinds() override { alarm(0); }

    fs::path file() const { return folder / "gyrelle.ini"; }
};

struct stat statOf(const fs::path& path) {
    struct stat status = {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    return status;
}

TEST_F(SettingsFileKinds, OnlyAnOrdinaryFileIsReadAndNothingElseIsReplaced) {
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
    fs::create_symlink("fifo", folder / "link-to-fifo.ini");
    fs::create_directory(folder / "directory.ini");
    std::vector<fs::path> paths = {folder / "fifo", folder / "link-to-fifo.ini",
                                   folder / "directory.ini"};
    // A device of our own making (as root): the machine's own /dev is never touched.
    if (mknod((folder / "zero").c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0) {
        fs::create_symlink(folder / "zero", folder / "link-to-device.ini");
        paths.insert(paths.end(), {folder / "zero", folder / "link-to-device.ini"});
    }
    for (const fs::path& path : paths) {
        SCOPED_TRACE(path.string());
        const fs::file_type kind = fs::status(path).type();
        Settings settings = {1, 2, 3, 4};
        EXPECT_FALSE(loadSettings(settings, path));
        EXPECT_EQ(settings, defaultSettings());
        const SaveResult saved = savers(defaultSettings(), path);
        EXPECT_EQ(saved.path, path);
        EXPECT_EQ(saved.error, SettingsFileError::notAnOrdinaryFile);
        EXPECT_EQ(fs::status(path).type(), kind);
    }
    EXPECT_TRUE(fs::is_symlink(folder / "link-to-fifo.ini"));
}

// Not even a non-blocking open: a FIFO's writer would see a reader come and go, and a device
// may act on an open. The kernel reports every open of the FIFO to a watch on it.
TEST_F(SettingsFileKinds, AFifoIsNeverOpened) {
    const fs::path fifo = folder / "gyrelle.ini";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, fifo.c_str(), IN_OPEN | IN_ACCESS | IN_MODIFY), 0);
    // The watch sees an open when one happens: ours, for a start.
    const int probe = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(probe, 0);
    ::close(probe);
    alignas(inotify_event) char events[4096];
    EXPECT_GT(::read(watch, events, sizeof events), 0) << "the watch misses opens";
    Settings settings;
    EXPECT_FALSE(loadSettings(settings, fifo));
    EXPECT_FALSE(savers(defaultSettings(), fifo).ok());
    EXPECT_EQ(::read(watch, events, sizeof events), -1) << "the FIFO was opened";
    EXPECT_EQ(errno, EAGAIN);
    ::close(watch);
}

// Protected files, as an unprivileged user in a folder of its own.
class SettingsFileProtected : public SettingsFileKinds {
protected:
    SettingsFileProtected() {
        if (geteuid() == 0) {
            EXPECT_EQ(chown(folder.c_str(), nobody, nobody), 0);
        }
    }

    // The file as root left it, or as we made it when not running as root.
    void makeFile(const std::string& contents, fs::perms perms, bool ownedByUser) const {
        writeFile(file(), contents);
        if (ownedByUser && geteuid() == 0) {
            EXPECT_EQ(chown(file().c_str(), nobody, nobody), 0);
        }
        fs::permissions(file(), perms);
    }
};

TEST_F(SettingsFileProtected, AFileTheUserCannotWriteIsNeverReplaced) {
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const struct {
        std::string name;
        std::string contents;
        fs::perms perms;
        bool ownedByUser;
        bool readable;
    } cases[] = {
        {"own, read-only", "401,8,,\r\n", readOnly, true, true},
        {"own, read-only, not a settings line", "junk", readOnly, true, false},
        {"own, no permissions", "401,8,,\r\n", fs::perms::none, true, false},
        {"root's, no permissions", "401,8,,\r\n", fs::perms::none, false, false},
        {"root's, read-only", "412,9,1,5\r\n", readOnly, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.ownedByUser && geteuid() != 0) {
            continue; // only root can make a file of someone else's
        }
        makeFile(c.contents, c.perms, c.ownedByUser);
        const struct stat before = statOf(file());
        EXPECT_TRUE(inChildAsUnprivilegedUser([&] {
            Settings settings;
            const bool read = loadSettings(settings, file());
            const SaveResult saved = savers({412, 9, 1, 5}, file());
            return read == c.readable && (read || settings == defaultSettings()) &&
                   saved.path == file() && saved.error == std::errc::permission_denied;
        }));
        fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(readFile(file()), c.contents);
        const struct stat after = statOf(file());
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_THAT(entries(), ElementsAre("gyrelle.ini"));
        fs::remove(file());
    }
}

TEST_F(SettingsFileProtected, ANewFileIsAlwaysReadableAndWritableByItsOwner) {
    // Unreadable but writable: the defaults replace it, and the next start reads them back.
    makeFile("401,8,,\r\n", fs::perms::owner_write | fs::perms::group_read, true);
    EXPECT_TRUE(inChildAsUnprivilegedUser([this] {
        Settings first;
        Settings second;
        return !loadSettings(first, file()) && loadSettings(second, file()) &&
               second == defaultSettings();
    }));
    EXPECT_EQ(fs::status(file()).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A folder the user may write but not read (0300): the new line is in place, but the folder
// cannot be flushed to disk. The save says that, not that nothing was saved.
TEST_F(SettingsFileProtected, AFolderThatCannotBeFlushedStillGetsTheNewLine) {
    makeFile("401,8,,\r\n", fs::perms::owner_read | fs::perms::owner_write, true);
    fs::permissions(folder, fs::perms::owner_write | fs::perms::owner_exec);
    EXPECT_TRUE(inChildAsUnprivilegedUser([this] {
        const SaveResult saved = savers({412, 9, 1, 5}, file());
        return saved.replaced && saved.path == folder &&
               saved.error == std::errc::permission_denied;
    }));
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(readFile(file()), "412,9,1,5\r\n");
    EXPECT_THAT(entries(), ElementsAre("gyrelle.ini"));
}

// Another save's new file stays while its process is running on this system, however old
// (a save stopped for a day) and whoever's it is (another user's answers EPERM); it goes once
// that process has ended. A new file of another system's process goes only once ten minutes
// old. Run as an unprivileged user, so that a process of another user is one.
TEST_F(SettingsFileProtected, ASaveKeepsTheNewFilesOfWritersStillRunning) {
    using namespace std::chrono_literals;
    using namespace gyrelle::testing;
    ASSERT_FALSE(thisSystem().empty()) << "Linux names its boots";
    const auto name = [](const std::string& tag) { return ".gyrelle-5e1007b5-" + tag + ".tmp"; };
    const std::vector<std::string> kept =
        writeLeftovers(livenessRows<Leftover>(name, 10min), {"gyrelle.ini"});
    EXPECT_TRUE(
        inChildAsUnprivilegedUser([this] { return savers(defaultSettings(), file()).ok(); }));
    EXPECT_EQ(entries(), kept);
}

// A link another user planted in a folder anyone may write and only owners may delete from
// (/tmp) is not followed, as Linux's protected links have it: the save fails as opening the
// link would, and the file it leads to stays as it was.
TEST_F(SettingsFileKinds, AnotherUsersLinkInASharedFolderIsNotFollowed) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "links of another user's take root to make";
    }
    writeFile(folder / "victim.txt", "mine");
    const testing::SharedFolder shared(folder, geteuid());
    ASSERT_TRUE(shared.made());
    ASSERT_TRUE(shared.plantLink("gyrelle.ini", folder / "victim.txt", nobody));
    const SaveResult saved = savers(defaultSettings(), shared.path() / "gyrelle.ini");
    EXPECT_EQ(saved.path, shared.path() / "gyrelle.ini");
    EXPECT_EQ(saved.error, std::errc::permission_denied);
    EXPECT_EQ(readFile(folder / "victim.txt"), "mine");
    EXPECT_TRUE(fs::is_symlink(shared.path() / "gyrelle.ini"));
}

extern "C" void endAtOnce(int) {
    _exit(0);
}

// A child saving two lines in turn, killed at random moments: the file always holds one
// whole line or the other. A signal the program handles waits until the save is over; the
// leftovers of a hard kill go with the next save.
TEST_F(SettingsFileKinds, InterruptedSavesLeaveTheOldOrTheNewLineAndNoTemporaryFile) {
    const Settings lines[] = {{401, 8, 0, 1}, {412, 9, 1, 5}};
    const std::string texts[] = {"401,8,0,1\r\n", "412,9,1,5\r\n"};
    ASSERT_TRUE(savers(lines[0], file()).ok());
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> microseconds(0, 3000);
    for (int round = 0; round < 60; ++round) {
        const int signal = round % 2 == 0 ? SIGKILL : SIGTERM;
        if (signal == SIGTERM) {
            ASSERT_TRUE(savers(lines[0], file()).ok()); // clears what the last hard kill left
        }
        const pid_t child = fork();
        if (child == 0) {
            std::signal(SIGTERM, &endAtOnce);
            for (int i = 0;; ++i) {
                savers(lines[i % 2], file());
            }
        }
        usleep(static_cast<useconds_t>(microseconds(random)));
        kill(child, signal);
        waitpid(child, nullptr, 0);
        const std::string text = readFile(file());
        ASSERT_TRUE(text == texts[0] || text == texts[1]) << "torn: " << text;
        if (signal == SIGTERM) {
            ASSERT_THAT(entries(), ElementsAre("gyrelle.ini")) << "left behind on SIGTERM";
        }
    }
    ASSERT_TRUE(savers(lines[1], file()).ok());
    EXPECT_THAT(entries(), ElementsAre("gyrelle.ini"));
}

// Processes saving at once, as on machines sharing a home: no save removes another's new file
// while it is being written, so every save succeeds and the file holds one whole line.
TEST_F(SettingsFileKinds, ConcurrentSavesAllSucceed) {
    constexpr int processes = 4;
    constexpr int savesEach = 250;
    int start[2] = {-1, -1};
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        const pid_t child = fork();
        if (child == 0) {
            ::close(start[1]);
            char go = 0;
            [[maybe_unused]] const ssize_t ignored = ::read(start[0], &go, 1); // all at once
            const Settings line = {401.0 + p, 8, 0, 1};
            int failures = 0;
            for (int i = 0; i < savesEach; ++i) {
                failures += savers(line, file()).ok() ? 0 : 1;
            }
            _exit(std::min(failures, 100));
        }
        children.push_back(child);
    }
    ::close(start[0]);
    ::close(start[1]);
    for (const pid_t child : children) {
        int status = -1;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "saves that failed in one process (at most 100)";
    }
    EXPECT_THAT(readFile(file()), ::testing::MatchesRegex("40[1-4],8,0,1\r\n"));
    EXPECT_THAT(entries(), ElementsAre("gyrelle.ini"));
}

} // namespace
} // namespace gyrelle

#endif
