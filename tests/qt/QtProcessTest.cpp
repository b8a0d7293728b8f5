/*
 * Checks the process wrapper's argument text, single-instance lock, settings path and exit. The
 * lock and path tests point environment variables at a temporary folder before asking, and scoped
 * objects put the old values back afterwards. The exit test passes in a function that only counts,
 * so the test program lives on.
 */
#include "platform/qt/QtProcess.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace gyrelle {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
public:
    // The old value is read in the initializers, before the body overwrites it. Only the pointer
    // to the name is kept, so the name must outlive this object.
    ScopedVariable(const char* name, const std::string& value)
        : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, QByteArray::fromStdString(value));
    }
    ~ScopedVariable() {
        if (wasSet_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    bool wasSet_;
    QByteArray old_;
};

class QtProcessTest : public ::testing::Test {
protected:
    QtProcessTest() {
        std::filesystem::create_directories(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~QtProcessTest() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("gyrelle-qtprocess-" + std::to_string(std::random_device{}()));
};

// argv is local and gone once this returns, so the process must take what it needs from it while
// being constructed.
QtProcess processWith(std::vector<std::string> words,
                      QtProcess::ExitFunction exit = &QtProcess::quickExit) {
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    return QtProcess(static_cast<int>(argv.size()), argv.data(), exit);
}

TEST(QtProcessArguments, WhatFollowsTheProgramPathJoinedBySpaces) {
    EXPECT_EQ(processWith({"gyrelle", "/c", "77"}).argumentText(), "/c 77");
    EXPECT_EQ(processWith({"gyrelle", "/s"}).argumentText(), "/s");
    EXPECT_EQ(processWith({"gyrelle"}).argumentText(), "");
}

// The copies share one program here, so the lock has to tell objects apart, not just processes.
// The second is still alive when the third gets the lock, which shows that a refused copy holds
// nothing.
TEST_F(QtProcessTest, ExactlyOneCopyHoldsTheLockAndAnEndedCopyFreesIt) {
    ScopedVariable runtime("XDG_RUNTIME_DIR", folder.string());
    auto first = std::make_unique<QtProcess>(0, nullptr);
    QtProcess second(0, nullptr);
    EXPECT_FALSE(first->previousInstanceRunning());
    EXPECT_TRUE(second.previousInstanceRunning());
    EXPECT_FALSE(first->previousInstanceRunning()); // asking again changes nothing
    first.reset();                                  // as a crash would, the lock goes with it
    QtProcess third(0, nullptr);
    EXPECT_FALSE(third.previousInstanceRunning());
    EXPECT_TRUE(std::filesystem::exists(folder / "gyrelle.lock"));
}

TEST_F(QtProcessTest, SettingsFileInTheConfigHomeWhoseFolderIsCreated) {
    // Neither level exists yet, so the missing parents have to be created too.
    const auto configHome = folder / "made" / "config";
    {
        ScopedVariable config("XDG_CONFIG_HOME", configHome.string());
        EXPECT_EQ(QtProcess(0, nullptr).settingsPath(), configHome / "gyrelle.ini");
        EXPECT_TRUE(std::filesystem::is_directory(configHome));
    }
    ScopedVariable config("XDG_CONFIG_HOME", "");
    ScopedVariable home("HOME", (folder / "home").string());
    EXPECT_EQ(QtProcess(0, nullptr).settingsPath(), folder / "home" / ".config" / "gyrelle.ini");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "home" / ".config"));
}

// At namespace scope, so the exit lambda can count without capturing anything.
int exits = 0;

TEST(QtProcessEnd, EndsThroughTheExitItWasGiven) {
    QtProcess process = processWith({"gyrelle", "/s"}, [] { ++exits; });
    process.endProgram();
    EXPECT_EQ(exits, 1);
}

} // namespace
} // namespace gyrelle
