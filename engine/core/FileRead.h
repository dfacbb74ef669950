#pragma once
// Reading a whole file from outside (a scene, a store, a tap log, a sound) within bounds: only a
// regular file is read, and one larger than its format's limit is refused before any of it is.
// A FIFO, a device such as /dev/zero or a folder never blocks a reader or fills the memory.

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine::files {

/// What came of reading a file.
enum class ReadStatus {
  Read,     ///< `text` holds the whole file
  Missing,  ///< no file of that name (a link to nothing counts as missing)
  Refused,  ///< not a regular file, above the limit, or unreadable; `problem` says which
};

struct ReadResult {
  ReadStatus status = ReadStatus::Refused;
  std::string text;
  /// Why a file was refused, without the file's name (callers say which file and which store):
  /// "is a FIFO, not a regular file", "is 1073741824 bytes, above the limit of 16777216 bytes
  /// for a settings store", "cannot be read: Permission denied".
  std::string problem;
};

/// Reads `file` whole when it is a regular file of at most `limit` bytes. `format` names the kind
/// of file in the refusal ("a settings store"). A file that grows past the limit while it is
/// read is refused too. Never blocks on a FIFO: it is opened without waiting for a writer.
ReadResult readRegularFile(const std::filesystem::path& file, std::uint64_t limit, const std::string& format);

/// A limit in the words of a refusal: "16 MiB (16777216 bytes)".
std::string limitText(std::uint64_t limit);

}  // namespace engine::files
