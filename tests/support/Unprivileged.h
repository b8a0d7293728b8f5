// Running a test's body as an unprivileged user, so that the user permission bits bind.
#pragma once

#include <functional>
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gyrelle::testing {

// The user permission bits bind: nobody's, when the tests run as root (as on CI).
inline constexpr uid_t nobody = 65534;

// Runs `body` in a child process as that unprivileged user (when the tests run as root) or as
// ourselves; true when it returned true.
inline bool inChildAsUnprivilegedUser(const std::function<bool()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 ||
             setresuid(nobody, nobody, nobody) != 0)) {
            _exit(3);
        }
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace gyrelle::testing
