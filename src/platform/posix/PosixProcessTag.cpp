// Which process on which running system wrote a temporary file. A process id means something
// only within its kernel's boot and its pid namespace (a sandbox sharing the home has its
// own), so the tag carries both, hashed, before the id.
#include "ports/SettingsFileSystem.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace gyrelle {
namespace {

// FNV-1a: the same value from every build, unlike std::hash.
std::uint64_t hashed(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return hash;
}

std::string hex(std::uint64_t value) {
    std::array<char, 16> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value, 16).ptr;
    return {digits.data(), end};
}

// Empty where the kernel names no boot (not Linux): then no tag, and only age clears files.
std::string computeSystemId() {
    std::ifstream bootFile("/proc/sys/kernel/random/boot_id");
    const std::string boot{std::istreambuf_iterator<char>(bootFile),
                           std::istreambuf_iterator<char>()};
    struct stat pidNamespace = {};
    if (boot.empty() || ::stat("/proc/self/ns/pid", &pidNamespace) != 0) {
        return {};
    }
    return hex(hashed(boot + ":" + std::to_string(pidNamespace.st_dev) + ":" +
                      std::to_string(pidNamespace.st_ino)));
}

const std::string& systemId() {
    static const std::string id = computeSystemId();
    return id;
}

} // namespace

std::string processTag() {
    if (systemId().empty()) {
        return {};
    }
    return systemId() + "-" + hex(static_cast<std::uint64_t>(::getpid()));
}

ProcessState processState(std::string_view tag) {
    const std::size_t dash = tag.find('-');
    if (systemId().empty() || dash == std::string_view::npos || tag.substr(0, dash) != systemId()) {
        return ProcessState::unknown;
    }
    const std::string_view digits = tag.substr(dash + 1);
    pid_t pid = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), pid, 16);
    if (error != std::errc() || end != digits.data() + digits.size() || pid <= 0) {
        return ProcessState::unknown;
    }
    if (::kill(pid, 0) == 0 || errno == EPERM) { // another user's process answers EPERM
        return ProcessState::running;
    }
    return errno == ESRCH ? ProcessState::ended : ProcessState::unknown;
}

} // namespace gyrelle
