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
/// The temporary a save of `target` writes before its rename: ".<name>.<process id>.tmp" beside
/// it, a name of this process's own, so that two processes saving one file never remove or
/// rename each other's temporary.
std::filesystem::path temporaryFor(const std::filesystem::path& target);
/// Replaces `target` with `text` durably: a fresh temporary (temporaryFor) is written, flushed and
/// renamed over it, and the folder flushed when `syncTheFolder`. On any failure the old file is
/// untouched, the temporary is gone, and `error` says what failed ("write failed: No space left
/// on device"). A target that is a folder, a device or a FIFO is refused before anything is
/// written; a link under its name is replaced, never written through. Temporaries that processes no longer running left
/// beside `target` are removed.
bool replaceFile(const std::filesystem::path& target, const std::string& text, std::string& error,
                 bool syncTheFolder = true);

}  // namespace engine::files
