#pragma once
// Shared by the fuzz targets: quiet logs, and a scratch folder per process.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/core/Log.h"

namespace fuzz {

inline void quiet() { engine::log::setStderrEnabled(false); }

/// A folder of this process under the temporary folder, made once and emptied by the caller.
inline const std::filesystem::path& scratch() {
  static const std::filesystem::path dir = [] {
    // In memory where there is such a folder: the stores flush every save, which a disk makes slow.
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                                     : std::filesystem::temp_directory_path();
    std::filesystem::path d = base / ("skyfist-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    std::atexit([] { std::error_code ec; std::filesystem::remove_all(scratch(), ec); });
    return d;
  }();
  return dir;
}

inline std::string text(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
