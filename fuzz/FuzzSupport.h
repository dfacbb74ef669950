#pragma once
// Shared by the fuzz targets: quiet logs, and a scratch folder per process.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

#include <unistd.h>

#include "engine/core/Log.h"

namespace fuzz {

inline void quiet() { engine::log::setStderrEnabled(false); }

/// A folder of this process under the temporary folder, made once and emptied by the caller.
inline const std::filesystem::path& scratch() {
  static const std::filesystem::path dir = [] {
    // In memory where there is such a folder: the stores flush every save, which a disk makes slow.
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::filesystem::path d = base / ("skyfist-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(scratch(), ec);
    });
    return d;
  }();
  return dir;
}

/// Makes, in a fresh `folder`, the files no reader may read: a FIFO (opening it for reading
/// would wait for a writer for ever), a link to /dev/zero (endless) and a sparse file one byte
/// above `limit`. Calls `refused(file)` for each, which must refuse it without reading it.
template <class Refused>
void checkFileKindsAndLimit(const std::filesystem::path& folder, std::uint64_t limit, const std::string& name,
                            Refused refused) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path fifo = folder / "fifo" / name, zero = folder / "zero" / name,
                              large = folder / "large" / name;
  for (const auto& f : {fifo, zero, large}) std::filesystem::create_directories(f.parent_path());
  if (::mkfifo(fifo.c_str(), 0600) != 0) std::abort();
  std::filesystem::create_symlink("/dev/zero", zero);
  { std::ofstream(large) << "{}"; }
  std::filesystem::resize_file(large, limit + 1);
  for (const auto& f : {fifo, zero, large})
    if (!refused(f)) std::abort();
  std::filesystem::remove_all(folder);
}

/// Whether the input holds a NUL byte, which every reader refuses.
inline bool hasNul(const std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i)
    if (data[i] == 0) return true;
  return false;
}

inline std::string text(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
