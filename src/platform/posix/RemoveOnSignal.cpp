// The files an ending signal removes, on the ending signals' own thread, before the program
// ends by that signal.
#include "platform/posix/RemoveOnSignal.h"

#include "platform/posix/EndingSignals.h"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace gyrelle {
namespace {

// As many outputs as the render tool writes at once, and then some.
constexpr std::size_t maxFiles = 8;

std::mutex filesMutex;
std::vector<std::string> files; // guarded by filesMutex

void removeThenEnd(int signal) {
    {
        const std::lock_guard lock(filesMutex);
        for (const std::string& file : files) {
            ::unlink(file.c_str());
        }
    }
    endBySignal(signal);
}

} // namespace

bool removeOnEndingSignal(const std::filesystem::path& path) {
    watchEndingSignals(&removeThenEnd);
    const std::lock_guard lock(filesMutex);
    if (files.size() == maxFiles) {
        return false;
    }
    files.push_back(path.string());
    return true;
}

void keepOnEndingSignal(const std::filesystem::path& path) {
    const std::lock_guard lock(filesMutex);
    std::erase(files, path.string());
}

} // namespace gyrelle
