// The built gyrelle-render, stopped in the middle of a long run: no file of it survives.
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace gyrelle {
namespace {

using namespace std::chrono_literals;

class RenderInterrupted : public TemporaryFolderTest {
protected:
    pid_t startLongRun() {
        const std::string points = (folder / "q.txt").string();
        const std::string png = (folder / "q.png").string();
        const pid_t child = fork();
        if (child == 0) {
            for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
                std::signal(signal, SIG_DFL); // whatever the test runner ignores
            }
            execl(GYRELLE_RENDER_TOOL, "gyrelle-render", "--seed", "1", "--ticks", "100000",
                  "--points", points.c_str(), "-o", png.c_str(), nullptr);
            _exit(127);
        }
        return child;
    }

    // Waits until the run has its files open and is writing.
    bool filesAppear() {
        for (int i = 0; i < 200; ++i) {
            if (entries().size() == 2) {
                std::this_thread::sleep_for(100ms);
                return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    // Runs the tool to its end; its exit status.
    int runToEnd(const std::string& points) {
        const pid_t child = fork();
        if (child == 0) {
            execl(GYRELLE_RENDER_TOOL, "gyrelle-render", "--seed", "1", "--points", points.c_str(),
                  nullptr);
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }
};

TEST_F(RenderInterrupted, AnEndingSignalRemovesThePartialFiles) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const pid_t child = startLongRun();
        const bool appeared = filesAppear();
        kill(child, signal);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(appeared);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_TRUE(entries().empty()) << entries().front();
    }
}

// A run beside a live one leaves the live one's partial files alone.
TEST_F(RenderInterrupted, ARunBesideAnotherKeepsItsPartialFiles) {
    const pid_t child = startLongRun();
    const bool appeared = filesAppear();
    const int status = runToEnd((folder / "r.txt").string());
    const std::size_t during = entries().size();
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    ASSERT_TRUE(appeared);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(during, 3u);
    EXPECT_EQ(entries(), std::vector<std::string>{"r.txt"});
}

// A hard kill leaves the partial files; the next run beside them sees that the process that
// wrote them has ended, and removes them.
TEST_F(RenderInterrupted, AHardKillsPartialFilesGoWithTheNextRun) {
    const pid_t child = startLongRun();
    const bool appeared = filesAppear();
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_TRUE(appeared);
    ASSERT_EQ(entries().size(), 2u);
    EXPECT_EQ(runToEnd((folder / "r.txt").string()), 0);
    EXPECT_EQ(entries(), std::vector<std::string>{"r.txt"});
}

} // namespace
} // namespace gyrelle
