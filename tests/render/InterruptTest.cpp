// The built gyrelle-render, stopped in the middle of a long run: no file of it survives.
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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

} // namespace
} // namespace gyrelle
