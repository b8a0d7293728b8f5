// The POSIX process services: the arguments, the lock, the settings path, the end and signals.
#include "platform/posix/PosixProcess.h"

#include "platform/posix/EndingSignals.h"

#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace gyrelle {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
public:
    // No value: unset for the test.
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        // Copied into a string, because the setenv or unsetenv below may invalidate the pointer
        // getenv returned.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        // An empty string is a value too: it leaves the variable set but empty, while nullopt
        // removes it.
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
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

// The argv pointers lead into strings that are gone after the call, so the tests rely on the
// constructor having taken the text by the time it returns.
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
    const fs::path lock = folder / "gyrelle.lock";
    auto first = std::make_unique<PosixProcess>(0, nullptr, &PosixProcess::quickExit, lock);
    PosixProcess second(0, nullptr, &PosixProcess::quickExit, lock);
    // False means that this copy now holds the lock. True means that another copy holds it or, as
    // the next test shows, that it could not be had at all.
    EXPECT_FALSE(first->previousInstanceRunning("saver"));
    EXPECT_TRUE(second.previousInstanceRunning("saver"));
    EXPECT_FALSE(first->previousInstanceRunning("saver")); // asking again changes nothing
    first.reset(); // as a crash would, the lock goes with it
    PosixProcess third(0, nullptr, &PosixProcess::quickExit, lock);
    // The second copy is still alive here, so this success also shows that a refused copy keeps no
    // hold on the lock, and that saver and settings dialog share one lock.
    EXPECT_FALSE(third.previousInstanceRunning("settings dialog"));
    EXPECT_TRUE(fs::is_regular_file(lock));
}

// A lock that cannot be had is no reason to run a second saver: say why, naming what is not
// started, and refuse.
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
        for (const std::string opening : {"saver", "settings dialog"}) {
            SCOPED_TRACE(lockFolder.string() + " " + opening);
            const fs::path lock = lockFolder / "gyrelle.lock";
            PosixProcess process(0, nullptr, &PosixProcess::quickExit, lock);
            ::testing::internal::CaptureStderr();
            // No other copy runs, yet the answer is true, so a caller that stops on true also
            // stops when the lock fails.
            EXPECT_TRUE(process.previousInstanceRunning(opening));
            const std::string said = ::testing::internal::GetCapturedStderr();
            EXPECT_THAT(said, HasSubstr("no lock could be had in " + lock.string()));
            EXPECT_THAT(said, HasSubstr("so the " + opening + " is not started\n"));
        }
    }
    // The link must not be written through: its target is still empty.
    EXPECT_EQ(readFile(folder / "elsewhere"), "");
}

TEST_F(PosixProcessTest, SettingsFileInTheConfigHomeWhoseFolderIsCreated) {
    const auto configHome = folder / "made" / "config";
    {
        ScopedVariable config("XDG_CONFIG_HOME", configHome.string());
        EXPECT_EQ(PosixProcess(0, nullptr).settingsPath(), configHome / "gyrelle.ini");
        EXPECT_TRUE(fs::is_directory(configHome));
    }
    // An empty variable counts as unset, so the path falls back to .config under HOME.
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

// Runs `body` in a child process, whose signal handlers cannot disturb the tests; the
// child's exit status, or -1 when a signal ended it.
template <typename Body> int inChild(Body body) {
    const pid_t child = fork();
    if (child == 0) {
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Signals sent to the process, as an idle daemon sends them, not to one of its threads.
void sendToProcess(int signal) {
    kill(getpid(), signal);
}

void waitForSignalToAct() {
    usleep(200'000);
}

TEST(PosixProcessSignals, EndingSignalsEndQuietlyButAnIgnoredHangUpStaysIgnored) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        EXPECT_EQ(inChild([signal] {
                      PosixProcess::endQuietlyOnSignals();
                      sendToProcess(signal);
                      pause();
                      return 2; // not reached: the signal ends it with status 0
                  }),
                  0)
            << signal;
    }
    EXPECT_EQ(inChild([] {
                  std::signal(SIGHUP, SIG_IGN); // as nohup leaves it
                  PosixProcess::endQuietlyOnSignals();
                  sendToProcess(SIGHUP);
                  waitForSignalToAct();
                  return 3;
              }),
              3);
}

TEST(PosixProcessSignals, ForwardedSignalsOnlyMakeTheDescriptorReadable) {
    EXPECT_EQ(inChild([] {
                  PosixProcess::endQuietlyOnSignals();
                  const int fd = PosixProcess::signalsToDescriptor();
                  sendToProcess(SIGTERM);
                  waitForSignalToAct();
                  sendToProcess(SIGHUP);
                  waitForSignalToAct();
                  unsigned char bytes[2] = {};
                  return fd >= 0 && read(fd, bytes, 2) == 2 && bytes[0] == SIGTERM &&
                                 bytes[1] == SIGHUP
                             ? 0
                             : 1;
              }),
              0);
}

// A toolkit starts threads of its own. A signal taken by one of them would end the program
// in the middle of a save on the main thread, leaving its temporary file and no settings.
TEST_F(PosixProcessTest, NoThreadEndsTheProgramInsideADeferral) {
    const fs::path done = folder / "done";
    EXPECT_EQ(inChild([&done] {
                  PosixProcess::endQuietlyOnSignals();
                  std::thread([] { pause(); }).detach(); // started after, as Qt's are
                  {
                      const EndingSignalsDeferred deferred;
                      sendToProcess(SIGTERM);
                      waitForSignalToAct();
                      writeFile(done, "complete");
                  }
                  pause();
                  return 2; // not reached: the signal acts as the deferral ends
              }),
              0);
    EXPECT_EQ(readFile(done), "complete");
}

} // namespace
} // namespace gyrelle
