#pragma once

#include <filesystem>

namespace gyrelle {

// Files that must not outlive the program should SIGINT, SIGTERM or SIGHUP end it: the signal
// removes them, then ends the program as it would have. A signal ignored by whoever started us
// stays ignored. At most a handful of files at once; beyond that, `removeOnEndingSignal` says
// no by returning false.
bool removeOnEndingSignal(const std::filesystem::path& path);
// The file is ours to keep (or already gone): a signal leaves it alone.
void keepOnEndingSignal(const std::filesystem::path& path);

} // namespace gyrelle
