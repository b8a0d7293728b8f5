// The files an ending signal removes, and the rule for a signal ignored at start, as the
// render tool meets them; each case runs in a child of its own, where the signals are
// installed afresh.
#include "platform/posix/RemoveOnSignal.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace gyrelle {
namespace {

namespace fs = std::filesystem;

using RemoveOnSignalTest = TemporaryFolderTest;

constexpr int survived = 3;

// The child's wait status after it marked `file` and sent itself `signal`: it waits for the
// signal to end it for up to `patience` tenths of a second.
int statusAfter(int signal, bool ignoredAtStart, const fs::path& file, int patience) {
    const pid_t child = fork();
    if (child == 0) {
        std::signal(signal, ignoredAtStart ? SIG_IGN : SIG_DFL); // as whoever started it left it
        if (!removeOnEndingSignal(file)) {
            _exit(1);
        }
        kill(getpid(), signal);
        for (int i = 0; i < patience; ++i) {
            usleep(100'000);
        }
        _exit(survived);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST_F(RemoveOnSignalTest, AnEndingSignalRemovesTheFilesButAnIgnoredHangUpStaysIgnored) {
    const struct {
        int signal;
        bool ignoredAtStart;
        bool ends;
    } cases[] = {
        {SIGTERM, false, true},
        {SIGINT, false, true},
        {SIGHUP, false, true},
        // A shell starts a background job with SIGINT ignored; nohup ignores SIGHUP.
        {SIGTERM, true, true},
        {SIGINT, true, true},
        {SIGHUP, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.ignoredAtStart ? ", ignored" : ""));
        const fs::path file = folder / "out.part";
        writeFile(file, "partial");
        const int status = statusAfter(c.signal, c.ignoredAtStart, file, c.ends ? 100 : 2);
        if (c.ends) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == survived) << status;
        }
        EXPECT_EQ(fs::exists(file), !c.ends);
    }
}

TEST_F(RemoveOnSignalTest, AFileKeptIsLeftAlone) {
    const fs::path kept = folder / "kept.part";
    const fs::path removed = folder / "removed.part";
    writeFile(kept, "whole");
    writeFile(removed, "partial");
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGTERM, SIG_DFL);
        if (!removeOnEndingSignal(kept) || !removeOnEndingSignal(removed)) {
            _exit(1);
        }
        keepOnEndingSignal(kept);
        kill(getpid(), SIGTERM);
        pause();
        _exit(survived);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(entries(), std::vector<std::string>{"kept.part"});
}

} // namespace
} // namespace gyrelle
