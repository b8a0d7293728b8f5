// The built gyrelle-render, stopped in the middle of a long run: no file of it survives.
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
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

    // Runs the tool to its end, its clock `skew` ahead of the file system's when one is given
    // (libfaketime's form: "+1d"); its exit status.
    int runToEnd(const std::string& points, const std::string& skew = {}) {
        const pid_t child = fork();
        if (child == 0) {
            if (!skew.empty()) {
                // A sanitizer's runtime wants to be loaded first; libfaketime is.
                const char* asan = std::getenv("ASAN_OPTIONS");
                const std::string options =
                    std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0";
                setenv("ASAN_OPTIONS", options.c_str(), 1);
                // Time stamps as the file system gives them: libfaketime would shift them too.
                setenv("NO_FAKE_STAT", "1", 1);
                execlp("faketime", "faketime", "-f", skew.c_str(), GYRELLE_RENDER_TOOL, "--seed",
                       "1", "--points", points.c_str(), nullptr);
                _exit(126);
            }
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

// A run beside a live one leaves the live one's partial files alone: when its own clock is a
// day ahead of the file system's, and when the live one has been stopped for two days (its
// files are made at its start and written at its end), so that only its being alive tells.
// The age of another system's part file, an hour old, is the file system's to tell too.
TEST_F(RenderInterrupted, ARunBesideAnotherKeepsItsPartialFiles) {
    const struct {
        std::string name;
        std::string skew;
        bool stoppedLongAgo;
    } cases[] = {
        {"side by side", "", false},
        {"its clock a day ahead", "+1d", false},
        {"beside one stopped for two days", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t child = startLongRun();
        const bool appeared = filesAppear();
        const std::string elsewhere = ".gyrelle-render-a1-0123456789abcdef-1f.part";
        writeFile(folder / elsewhere, "x");
        std::filesystem::last_write_time(folder / elsewhere,
                                         std::filesystem::file_time_type::clock::now() - 1h);
        if (c.stoppedLongAgo) {
            kill(child, SIGSTOP);
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                if (entry.path().filename() != elsewhere) {
                    std::filesystem::last_write_time(
                        entry.path(), std::filesystem::file_time_type::clock::now() - 48h);
                }
            }
        }
        const int status = runToEnd((folder / "r.txt").string(), c.skew);
        const std::size_t during = entries().size();
        kill(child, SIGTERM);
        kill(child, SIGCONT);
        waitpid(child, nullptr, 0);
        ASSERT_TRUE(appeared);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(during, 4u);
        EXPECT_EQ(entries(), (std::vector<std::string>{elsewhere, "r.txt"}));
        std::filesystem::remove(folder / "r.txt");
        std::filesystem::remove(folder / elsewhere);
    }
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
