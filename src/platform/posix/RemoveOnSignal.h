// The files an ending signal removes before the program ends by it.
#pragma once

#include <filesystem>

namespace gyrelle {

// Files that must not outlive the program should SIGINT, SIGTERM or SIGHUP end it: the signal
// removes them, then ends the program as it would have. The first file installs the ending
// signals (watchEndingSignals, with its rule for a signal ignored at start), so it must come
// before any other thread starts. At most a handful of files at once; beyond that,
// `removeOnEndingSignal` says no by returning false.
bool removeOnEndingSignal(const std::filesystem::path& path);
// The file is ours to keep (or already gone): a signal leaves it alone.
void keepOnEndingSignal(const std::filesystem::path& path);

} // namespace gyrelle
