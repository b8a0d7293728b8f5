// The per-user lock: its files' names and folders, and who may hold them.
#include "platform/posix/UserLock.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace gyrelle {
namespace {

namespace fs = std::filesystem;

using UserLockTest = TemporaryFolderTest;

// Given as both owner and group where a test needs a file or folder of someone else's. Only root
// may hand files over like that, so each use sits behind a check of geteuid().
constexpr uid_t nobody = 65534;

// A byte the name cannot carry as it is becomes an underscore and two lowercase hex digits, so "a
// b" gives a_20b. The underscore is escaped too, as _5f: otherwise the hosts "a b" and "a_20b"
// would share a file. The empty host gives a lone underscore, which no escaped name can equal,
// since there two digits follow.
TEST(UserLockFileName, EveryHostNameHasAFileOfItsOwn) {
    const struct {
        const char* host;
        const char* name;
    } cases[] = {
        {"vm", ".gyrelle-vm.lock"},
        {"build-7.example.org", ".gyrelle-build-7.example.org.lock"},
        {"a/../b", ".gyrelle-a_2f.._2fb.lock"},
        {"a b", ".gyrelle-a_20b.lock"},
        {"a_b", ".gyrelle-a_5fb.lock"},
        {"x\n\xC3\xA9", ".gyrelle-x_0a_c3_a9.lock"},
        {"", ".gyrelle-_.lock"},
        {"unnamed", ".gyrelle-unnamed.lock"},
        {"_", ".gyrelle-_5f.lock"},
    };
    // Two hosts sharing a name would leave the set smaller than the table, which the count at the
    // end catches even if both expected names were mistyped alike.
    std::set<std::string> names;
    for (const auto& c : cases) {
        EXPECT_EQ(lockFileName(c.host), c.name) << c.host;
        names.insert(lockFileName(c.host));
    }
    EXPECT_EQ(names.size(), std::size(cases));
}

// The home folder the password database gives, never the environment's.
TEST(UserLockFiles, TheHomesLockIsNamedAfterTheHostWhateverTheEnvironment) {
    const uid_t user = getuid();
    const passwd* entry = getpwuid(user);
    if (entry == nullptr) {
        GTEST_SKIP() << "this user has no entry in the password database";
    }
    // gethostname need not end a truncated name with a zero. The array starts zeroed and its last
    // byte is not offered, so the text is terminated in any case.
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    // A lookup that trusted HOME would now put the lock under this folder, and the comparison with
    // the database's folder would fail.
    setenv("HOME", "/nonexistent", 1);
    std::vector<fs::path> files;
    userLockFiles(user, files);
    unsetenv("HOME");
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(files.front(), fs::path(entry->pw_dir) / lockFileName(host));
}

// The result converts to false when there is no error, so EXPECT_FALSE marks the folders that are
// accepted.
TEST_F(UserLockTest, OnlyAFolderOfTheUsersAloneHoldsTheLock) {
    const uid_t user = geteuid();
    const fs::path home = folder / "home";
    fs::create_directory(home);
    fs::permissions(home, fs::perms::owner_all);
    EXPECT_FALSE(checkPrivateFolder(home, user));
    // Mode 0741: others may read or pass through the folder without spoiling it. What counts is
    // who can write there, and so make the lock file first.
    fs::permissions(home, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_exec);
    EXPECT_FALSE(checkPrivateFolder(home, user));
    // Reached through a link, as homes often are.
    fs::create_directory_symlink(home, folder / "link");
    EXPECT_FALSE(checkPrivateFolder(folder / "link", user));

    // Others could make the file first: refused, saying so.
    for (const fs::perms open :
         {fs::perms::others_write, fs::perms::others_write | fs::perms::sticky_bit}) {
        // The sticky bit stops others from removing or renaming files that are not theirs, but not
        // from creating new ones, so 01702 is refused just as 0702 is.
        fs::permissions(home, fs::perms::owner_all | open);
        EXPECT_EQ(checkPrivateFolder(home, user), UserLockError::folderOpenToOthers);
    }
    fs::permissions(home, fs::perms::owner_all);
    EXPECT_EQ(checkPrivateFolder(folder / "missing", user), std::errc::no_such_file_or_directory);
    writeFile(folder / "plain", "");
    EXPECT_EQ(checkPrivateFolder(folder / "plain", user), std::errc::not_a_directory);
    // Asking on behalf of the next user id makes the folder someone else's without a chown, so
    // this case runs without root as well. The mode is back at 0700 by now, leaving the owner as
    // the only thing to object to.
    EXPECT_EQ(checkPrivateFolder(home, user + 1), UserLockError::folderOfAnotherUser);
}

// A user-private-group system makes homes 0775 with a group of the user's alone; a group with
// other members could make the lock file first.
TEST_F(UserLockTest, AHomeWritableByTheUsersPrivateGroupIsTheUsers) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can give a folder another group";
    }
    const passwd* root = getpwuid(0);
    const group* rootGroup = getgrgid(0);
    ASSERT_NE(root, nullptr);
    // Private here means root's primary group, bearing root's own name and listing no members;
    // gr_mem ends with a null pointer, so a null first entry is an empty list. This has to be
    // worked out before getgrnam below, which may reuse the storage rootGroup points to.
    const bool rootsGroupIsPrivate = rootGroup != nullptr && root->pw_gid == 0 &&
                                     std::string(rootGroup->gr_name) == root->pw_name &&
                                     rootGroup->gr_mem[0] == nullptr;
    const group* shared = getgrnam("users"); // Debian's group of every user
    const fs::path home = folder / "home";
    fs::create_directory(home);
    fs::permissions(home, fs::perms::owner_all | fs::perms::group_all);
    if (rootsGroupIsPrivate) {
        ASSERT_EQ(chown(home.c_str(), 0, 0), 0);
        EXPECT_FALSE(checkPrivateFolder(home, 0));
    }
    // The same folder and the same 0770 mode as above: only the group differs, so the refusal can
    // come from nothing else. Each half is passed over on a system without a fitting group.
    if (shared != nullptr) {
        ASSERT_EQ(chown(home.c_str(), 0, shared->gr_gid), 0);
        EXPECT_EQ(checkPrivateFolder(home, 0), UserLockError::folderOpenToOthers);
    }
}

struct LockPlaces {
    bool home;
    bool runtime;
};

class UserLockFolders : public UserLockTest {
protected:
    UserLockFolders() {
        for (const char* name : {"home", "runtime", "tmp"}) {
            fs::create_directory(folder / name);
            // Set outright, because the mode create_directory gives depends on the umask of
            // whoever runs the tests.
            fs::permissions(folder / name, fs::perms::owner_all);
        }
        fs::permissions(folder / "tmp", fs::perms::all | fs::perms::sticky_bit);
    }

    // A missing home is passed as no value, a missing runtime folder as a path where nothing
    // exists. The shared folder is there in every case.
    LockFolders folders(bool home, bool runtime) const {
        return {home ? std::optional(folder / "home") : std::nullopt,
                runtime ? folder / "runtime" : folder / "no-runtime", folder / "tmp"};
    }

    // The files come back even when `error` is set, and the tests below compare both; an error
    // does not mean an empty list.
    std::vector<fs::path> filesFor(bool home, bool runtime, std::error_code& error) const {
        std::vector<fs::path> files;
        error = lockFilesIn(folders(home, runtime), geteuid(), "vm", files);
        return files;
    }
};

TEST_F(UserLockFolders, TheHomeNamesTheHostTheRuntimeFolderTheMachineTheSharedOneTheUser) {
    const fs::path own = folder / "tmp" / ("gyrelle-" + std::to_string(geteuid()));
    const struct {
        bool home, runtime;
        std::vector<fs::path> files;
    } cases[] = {
        {true, true, {folder / "home" / ".gyrelle-vm.lock", folder / "runtime" / "gyrelle.lock"}},
        {true, false, {folder / "home" / ".gyrelle-vm.lock"}},
        {false, true, {folder / "runtime" / "gyrelle.lock"}},
        {false, false, {own / "gyrelle.lock"}},
    };
    for (const auto& c : cases) {
        std::error_code error;
        EXPECT_EQ(filesFor(c.home, c.runtime, error), c.files) << c.home << c.runtime;
        EXPECT_FALSE(error) << error.message();
    }
    // Nothing in the fixture makes this folder: the last case, with neither home nor runtime
    // folder, has lockFilesIn create it. The mask 07777 drops the file type and keeps the
    // permission, set-id and sticky bits.
    struct stat made = {};
    ASSERT_EQ(stat(own.c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 0700u);
}

// A runtime folder that is not the user's alone is passed over; the home's lock still holds.
TEST_F(UserLockFolders, ARuntimeFolderOpenToOthersIsPassedOver) {
    fs::permissions(folder / "runtime", fs::perms::all);
    std::error_code error;
    EXPECT_EQ(filesFor(true, true, error),
              std::vector<fs::path>{folder / "home" / ".gyrelle-vm.lock"});
    EXPECT_FALSE(error);
}

// Another user can make the shared folder's one first: then this user gets no saver, never
// one that user can stop.
TEST_F(UserLockFolders, ASharedFolderMadeByAnotherUserOrOpenToOthersIsRefused) {
    const fs::path own = folder / "tmp" / ("gyrelle-" + std::to_string(geteuid()));
    fs::create_directory(own);
    fs::permissions(own, fs::perms::all);
    std::error_code error;
    EXPECT_EQ(filesFor(false, false, error), std::vector<fs::path>{own / "gyrelle.lock"});
    EXPECT_EQ(error, UserLockError::folderOpenToOthers);
    if (geteuid() == 0) {
        // Back to 0700 before the folder changes hands, so that the wrong owner is all there is to
        // find.
        fs::permissions(own, fs::perms::owner_all);
        ASSERT_EQ(chown(own.c_str(), nobody, nobody), 0);
        filesFor(false, false, error);
        EXPECT_EQ(error, UserLockError::folderOfAnotherUser);
    }
}

TEST_F(UserLockTest, TheLockFileIsTheUsersAloneAndAnOpenOneIsMended) {
    const fs::path file = folder / "gyrelle.lock";
    {
        UserLock lock;
        // Starts as true, so that the check below shows acquire() writing the answer itself. The
        // inner block then ends the lock, while the file stays behind for stat.
        bool held = true;
        EXPECT_FALSE(lock.acquire(file, held));
        EXPECT_FALSE(held);
    }
    struct stat made = {};
    ASSERT_EQ(stat(file.c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 0600u);

    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    // Another user who could read it holds a shared lock: said, not taken for another copy.
    const int other = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    // flock ties a lock to the open file, not to the process, so this second descriptor conflicts
    // with acquire() as another user's would. Being open already, it also keeps its lock when the
    // mode is tightened.
    ASSERT_EQ(flock(other, LOCK_SH), 0);
    UserLock lock;
    bool held = true;
    EXPECT_EQ(lock.acquire(file, held), UserLockError::heldAfterMending);
    EXPECT_FALSE(held);
    ASSERT_EQ(stat(file.c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 0600u);
    close(other);
    // Closing the descriptor dropped the shared lock. `lock` is still alive here, so success also
    // shows that its failed attempt kept nothing.
    UserLock again;
    EXPECT_FALSE(again.acquire(file, held));
    EXPECT_FALSE(held);
}

// The process keeps its locks in a list that moves them: a lock moved on is held still, by its
// new owner alone, and goes with it.
TEST_F(UserLockTest, AMovedLockIsHeldUntilItsLastOwnerEnds) {
    const fs::path file = folder / "gyrelle.lock";
    // Probes with a lock of its own, which ends on return, so a probe that succeeds leaves the
    // file free again. An error counts as not held.
    const auto heldByAnother = [&file] {
        UserLock other;
        bool held = false;
        return !other.acquire(file, held) && held;
    };
    std::vector<UserLock> locks;
    {
        UserLock lock;
        bool held = true;
        ASSERT_FALSE(lock.acquire(file, held));
        ASSERT_FALSE(held);
        locks.push_back(std::move(lock));
        UserLock second = std::move(locks.back());
        locks.clear(); // the moved-from owners end first
        EXPECT_TRUE(heldByAnother());
    }
    EXPECT_FALSE(heldByAnother());
}

TEST_F(UserLockTest, ALockFileOfAnotherUsersIsRefused) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can make a file of someone else's";
    }
    const fs::path file = folder / "gyrelle.lock";
    writeFile(file, "");
    ASSERT_EQ(chown(file.c_str(), nobody, nobody), 0);
    UserLock lock;
    bool held = true;
    // The error alone tells the story: `held` stays false, so a stranger's file is not mistaken
    // for another running copy.
    EXPECT_EQ(lock.acquire(file, held), UserLockError::fileOfAnotherUser);
    EXPECT_FALSE(held);
}

} // namespace
} // namespace gyrelle
