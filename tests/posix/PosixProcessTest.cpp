#include "platform/posix/PosixProcess.h"

#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace gyrelle {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

using PosixProcessTest = TemporaryFolderTest;

PosixProcess processWith(std::vector<std::string> words,
                         PosixProcess::ExitFunction exit = &PosixProcess::quickExit) {
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    return PosixProcess(static_cast<int>(argv.size()), argv.data(), exit);
}

TEST(PosixProcessArguments, WhatFollowsTheProgramPathJoinedBySpaces) {
    EXPECT_EQ(processWith({"gyrelle", "/c", "77"}).argumentText(), "/c 77");
    EXPECT_EQ(processWith({"gyrelle", "/s"}).argumentText(), "/s");
    EXPECT_EQ(processWith({"gyrelle"}).argumentText(), "");
}

TEST_F(PosixProcessTest, ExactlyOneCopyHoldsTheLockAndAnEndedCopyFreesIt) {
    auto first = std::make_unique<PosixProcess>(0, nullptr, &PosixProcess::quickExit, folder);
    PosixProcess second(0, nullptr, &PosixProcess::quickExit, folder);
    EXPECT_FALSE(first->previousInstanceRunning());
    EXPECT_TRUE(second.previousInstanceRunning());
    EXPECT_FALSE(first->previousInstanceRunning()); // asking again changes nothing
    first.reset();                                  // as a crash would, the lock goes with it
    PosixProcess third(0, nullptr, &PosixProcess::quickExit, folder);
    EXPECT_FALSE(third.previousInstanceRunning());
    EXPECT_TRUE(fs::is_regular_file(folder / "gyrelle.lock"));
}

// A lock that cannot be had is no reason to run a second saver: say why and refuse.
TEST_F(PosixProcessTest, ALockFileThatIsNoOrdinaryFileOfOursRefusesAndSaysWhy) {
    fs::create_directory(folder / "directory");
    fs::create_directory(folder / "directory" / "gyrelle.lock");
    fs::create_directory(folder / "link");
    writeFile(folder / "elsewhere", "");
    fs::create_symlink(folder / "elsewhere", folder / "link" / "gyrelle.lock");
    std::vector<fs::path> lockFolders = {folder / "directory", folder / "link", folder / "none"};
    if (geteuid() == 0) { // only root can make a lock file of someone else's
        fs::create_directory(folder / "others");
        writeFile(folder / "others" / "gyrelle.lock", "");
        ASSERT_EQ(chown((folder / "others" / "gyrelle.lock").c_str(), 65534, 65534), 0);
        lockFolders.push_back(folder / "others");
    }
    for (const fs::path& lockFolder : lockFolders) {
        SCOPED_TRACE(lockFolder.string());
        PosixProcess process(0, nullptr, &PosixProcess::quickExit, lockFolder);
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(process.previousInstanceRunning());
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_THAT(said, HasSubstr("no lock could be had in " + lockFolder.string()));
    }
    EXPECT_EQ(readFile(folder / "elsewhere"), "");
}

TEST_F(PosixProcessTest, TheLockFolderIsPrivateToTheUserWhateverTheEnvironment) {
    const uid_t user = geteuid();
    const std::string id = std::to_string(user);
    const fs::path runtime = folder / "run-user";
    const fs::path shared = folder / "tmp";
    fs::create_directories(runtime);
    fs::create_directories(shared);
    ScopedVariable runtimeVariable("XDG_RUNTIME_DIR", "relative");
    fs::path chosen;

    // No runtime folder of the user's: a private one under the shared root is made.
    ASSERT_FALSE(userLockFolder(user, chosen, runtime, shared));
    EXPECT_EQ(chosen, shared / ("gyrelle-" + id));
    EXPECT_EQ(fs::status(chosen).permissions(), fs::perms::owner_all);

    // A runtime folder open to others is passed over; a private one is used.
    fs::create_directory(runtime / id);
    fs::permissions(runtime / id, fs::perms::owner_all | fs::perms::group_all);
    ASSERT_FALSE(userLockFolder(user, chosen, runtime, shared));
    EXPECT_EQ(chosen, shared / ("gyrelle-" + id));
    fs::permissions(runtime / id, fs::perms::owner_all);
    ASSERT_FALSE(userLockFolder(user, chosen, runtime, shared));
    EXPECT_EQ(chosen, runtime / id);
    fs::remove(runtime / id);

    // A shared folder someone else prepared, or a link to one, is refused.
    fs::remove(shared / ("gyrelle-" + id));
    fs::create_directory(folder / "made-by-another");
    fs::create_directory_symlink(folder / "made-by-another", shared / ("gyrelle-" + id));
    EXPECT_TRUE(userLockFolder(user, chosen, runtime, shared));
    fs::remove(shared / ("gyrelle-" + id));
    fs::create_directory(shared / ("gyrelle-" + id));
    fs::permissions(shared / ("gyrelle-" + id), fs::perms::all);
    EXPECT_TRUE(userLockFolder(user, chosen, runtime, shared));
    if (user == 0) { // only root can give a folder away
        fs::permissions(shared / ("gyrelle-" + id), fs::perms::owner_all);
        ASSERT_EQ(chown((shared / ("gyrelle-" + id)).c_str(), 65534, 65534), 0);
        EXPECT_TRUE(userLockFolder(user, chosen, runtime, shared));
    }
}

TEST_F(PosixProcessTest, SettingsFileInTheConfigHomeWhoseFolderIsCreated) {
    const auto configHome = folder / "made" / "config";
    {
        ScopedVariable config("XDG_CONFIG_HOME", configHome.string());
        EXPECT_EQ(PosixProcess(0, nullptr).settingsPath(), configHome / "gyrelle.ini");
        EXPECT_TRUE(fs::is_directory(configHome));
    }
    ScopedVariable config("XDG_CONFIG_HOME", "");
    ScopedVariable home("HOME", (folder / "home").string());
    EXPECT_EQ(PosixProcess(0, nullptr).settingsPath(), folder / "home" / ".config" / "gyrelle.ini");
    EXPECT_TRUE(fs::is_directory(folder / "home" / ".config"));
}

int exits = 0;

TEST(PosixProcessEnd, EndsThroughTheExitItWasGiven) {
    PosixProcess process = processWith({"gyrelle", "/s"}, [] { ++exits; });
    process.endProgram();
    EXPECT_EQ(exits, 1);
}

// Runs `body` in a child process, whose signal handlers cannot disturb the tests; true when
// the child ended with status 0.
template <typename Body> bool inChild(Body body) {
    const pid_t child = fork();
    if (child == 0) {
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(PosixProcessSignals, EndingSignalsEndQuietlyButAnIgnoredOneStaysIgnored) {
    EXPECT_TRUE(inChild([] {
        std::signal(SIGHUP, SIG_IGN); // as nohup leaves it
        PosixProcess::endQuietlyOnSignals();
        struct sigaction hangUp = {};
        struct sigaction terminate = {};
        sigaction(SIGHUP, nullptr, &hangUp);
        sigaction(SIGTERM, nullptr, &terminate);
        if (hangUp.sa_handler != SIG_IGN || terminate.sa_handler == SIG_DFL) {
            return 1;
        }
        raise(SIGHUP);
        raise(SIGTERM);
        return 2; // not reached: SIGTERM ends quietly, with status 0
    }));
}

TEST(PosixProcessSignals, ForwardedSignalsOnlyMakeTheDescriptorReadable) {
    EXPECT_TRUE(inChild([] {
        PosixProcess::endQuietlyOnSignals();
        const int fd = PosixProcess::signalsToDescriptor();
        raise(SIGTERM);
        raise(SIGHUP);
        unsigned char bytes[2] = {};
        return fd >= 0 && read(fd, bytes, 2) == 2 && bytes[0] == SIGTERM && bytes[1] == SIGHUP ? 0
                                                                                               : 1;
    }));
}

} // namespace
} // namespace gyrelle
