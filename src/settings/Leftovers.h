#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace gyrelle {

// The new files a save or a render writes beside its target before putting them in place, named
// <prefix><random hex>-<tag><suffix>: the tag names the process that writes it on this running
// system (processTag), so that a later run can tell a file still being written from one that a
// killed run left behind.
struct TemporaryKind {
    std::string_view prefix;
    std::string_view suffix;
    // Older than this, a file is left over whoever made it: no run keeps one so long. This is
    // what clears the files of another machine (a home shared over the network), whose
    // processes cannot be asked after, and those of earlier versions, which name none.
    std::chrono::minutes leftOverAfter;
};

// A fresh name of `kind`, tagged with this process.
std::string temporaryName(const TemporaryKind& kind);

// Removes from `folder` (empty: the current folder) the files of `kind` whose process has
// ended and those older than kind.leftOverAfter; never one that a live run may still be
// writing, whatever machine it runs on.
void removeLeftovers(const std::filesystem::path& folder, const TemporaryKind& kind);

} // namespace gyrelle
