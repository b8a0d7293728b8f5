// The built gyrelle-render writing to a pipe, as a shell's `|` gives it: by the names the
// system has for its descriptors, which lead to no file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace gyrelle {
namespace {

using ::testing::StartsWith;

struct Piped {
    int status = -1;
    std::string received;
};

// Runs the tool with descriptor `fd` the writing end of a pipe, and reads the pipe to its end.
Piped runIntoPipe(int fd, const std::vector<std::string>& args) {
    int ends[2] = {-1, -1};
    if (pipe(ends) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        alarm(60); // a run that never ends fails, and so does the test
        dup2(ends[1], fd);
        std::vector<char*> argv{const_cast<char*>("gyrelle-render")};
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        execv(GYRELLE_RENDER_TOOL, argv.data());
        _exit(127);
    }
    ::close(ends[1]);
    Piped piped;
    char chunk[4096];
    for (ssize_t count; (count = ::read(ends[0], chunk, sizeof chunk)) > 0;) {
        piped.received.append(chunk, static_cast<std::size_t>(count));
    }
    ::close(ends[0]);
    waitpid(child, &piped.status, 0);
    return piped;
}

TEST(RenderToAPipe, ThroughTheNamesOfItsDescriptors) {
    const struct {
        int fd;
        std::vector<std::string> args;
        std::string begins;
    } cases[] = {
        {1, {"--seed", "1", "--size", "64x48", "-o", "/dev/stdout"}, "\x89PNG\r\n\x1a\n"},
        {3,
         {"--kind", "outside", "--ring", "12", "--wheel", "12", "--pen", "1", "--points",
          "/dev/fd/3"},
         "0.45,0\n"},
        {4, {"--seed", "1", "--svg", "/proc/self/fd/4"}, "<?xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const Piped piped = runIntoPipe(c.fd, c.args);
        EXPECT_TRUE(WIFEXITED(piped.status) && WEXITSTATUS(piped.status) == 0) << piped.status;
        EXPECT_THAT(piped.received, StartsWith(c.begins));
    }
}

} // namespace
} // namespace gyrelle
