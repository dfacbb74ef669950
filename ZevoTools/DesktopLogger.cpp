#include "ZevoTools/DesktopLogger.h"

#include <cerrno>
#include <fstream>
#include <system_error>

#include "engine/device/Paths.h"

namespace ZevoTools {

std::filesystem::path DesktopLogger::path() { return engine::paths::desktopPath() / "log.txt"; }

void DesktopLogger::Log(std::string_view message) {
  const std::filesystem::path file = path();
  std::error_code failure;
  {
    // Append mode creates a missing file, so "create" and "append" are one path here.
    std::ofstream out(file, std::ios::out | std::ios::app | std::ios::binary);
    if (!out) {
      failure = std::error_code(errno ? errno : EIO, std::generic_category());
    } else {
      out << message << '\n';
      out.flush();
      if (!out) failure = std::error_code(errno ? errno : EIO, std::generic_category());
    }
  }  // closed here, before any failure is passed on
  if (failure) throw std::filesystem::filesystem_error("DesktopLogger: cannot write", file, failure);
}

}  // namespace ZevoTools
