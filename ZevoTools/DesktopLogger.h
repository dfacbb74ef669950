#pragma once
// Appends log lines to "log.txt" in the user's desktop folder.

#include <filesystem>
#include <string_view>

namespace ZevoTools {

class DesktopLogger {
 public:
  /// Appends `message` and a line end to the desktop's "log.txt", creating the file when missing.
  /// The file is closed in every case; a failure (say, no desktop folder) then throws
  /// std::filesystem::filesystem_error naming the path.
  static void Log(std::string_view message);
  /// The file Log writes: the desktop folder joined with "log.txt".
  static std::filesystem::path path();
};

}  // namespace ZevoTools
