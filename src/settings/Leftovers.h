// The temporary files that saves and renders write beside their targets: their names, and the
// rule for removing those that ended writers left behind.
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
    // Older than this, a file whose process cannot be asked after is left over: no run keeps
    // one so long. This is what clears the files of another machine (a home shared over the
    // network) and those of earlier versions, which name none.
    std::chrono::minutes leftOverAfter;
};

// A fresh name of `kind`, tagged with this process.
std::string temporaryName(const TemporaryKind& kind);

// Removes from `folder` (empty: the current folder) the files of `kind` whose process has
// ended on this running system, and those of processes it cannot ask after that are older than
// kind.leftOverAfter; never one of a process of this system that is still running, however old
// (a run stopped for days). Age is measured against the file system's own clock, which other
// machines sharing it write their time stamps by, not this machine's: `fresh` is a file this
// run has just written in `folder`, whose time stamp is that clock's now. Without one, age
// removes nothing.
void removeLeftovers(const std::filesystem::path& folder, const TemporaryKind& kind,
                     const std::filesystem::path& fresh);

} // namespace gyrelle
