// The tags a temporary file's name carries, for tables of leftovers that name processes alive
// or ended, on this running system or on another.
#pragma once

#include "ports/SettingsFileSystem.h"

#include <charconv>
#include <chrono>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace gyrelle::testing {

// Another machine's part of a tag, as a name of one in a shared home carries it.
inline const std::string anotherSystem = "0123456789abcdef";

// This running system's part of the tags it makes (empty where it names none).
inline std::string thisSystem() {
    const std::string tag = processTag();
    return tag.substr(0, tag.find('-'));
}

inline std::string tagOf(const std::string& system, pid_t pid) {
    char digits[16] = {};
    const auto end = std::to_chars(digits, digits + sizeof digits, pid, 16).ptr;
    return system + "-" + std::string(digits, end);
}

// The id of a process that has ended here (until the system gives the id to another).
inline pid_t anEndedProcess() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    return child;
}

// A process every system has and no unprivileged user owns: asking after it answers EPERM.
inline constexpr pid_t init = 1;

// The rule every kind of temporary file follows, as rows {name, age, removed} of a table of
// leftovers named by `nameOf`: a file of a writer running here stays however old (this
// process's, and init's, which answers EPERM), one of a writer ended here goes however new,
// and another system's goes only once older than `leftOverAfter`. Run as an unprivileged
// user, so that this process is another user's.
template <typename Row, typename Name>
std::vector<Row> livenessRows(Name nameOf, std::chrono::minutes leftOverAfter) {
    using namespace std::chrono_literals;
    const std::string here = thisSystem();
    const pid_t running = getpid();
    const pid_t ended = anEndedProcess();
    return {
        {nameOf(tagOf(here, running)), leftOverAfter + 24h, false},
        {nameOf(tagOf(here, init)), 0min, false},
        {nameOf(tagOf(here, ended)), 0min, true},
        {nameOf(tagOf(anotherSystem, running)), leftOverAfter + 1min, true},
        {nameOf(tagOf(anotherSystem, ended)), leftOverAfter - 1min, false},
    };
}

} // namespace gyrelle::testing
