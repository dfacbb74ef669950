#pragma once
// The low-level steps of a durable save, shared by the stores that replace files safely.

#include <filesystem>
#include <string>

namespace engine::files {

/// Writes all of `data` to the open descriptor, retrying short writes and interrupts.
bool writeAll(int fd, const std::string& data);
/// Opens `file` for writing as a new, empty file of this process: whatever has that name first
/// (a leftover temporary, a planted link) is removed, and the open neither follows a link nor
/// reuses a file that appears in between. Returns the descriptor, or -1 with errno set.
int openFresh(const std::filesystem::path& file, int mode = 0644);
/// Flushes a folder's entries (renames, new files) to disk. File systems that cannot are let be:
/// the data of a save is already in place when this runs.
void syncFolder(const std::filesystem::path& folder);

}  // namespace engine::files
