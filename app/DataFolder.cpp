#include "app/DataFolder.h"

#include <cstdlib>
#include <system_error>

#include "engine/device/SettingsStore.h"

namespace fs = std::filesystem;

namespace skyfist {

std::optional<std::string> dataFolderProblem(const std::string& dir) {
  std::error_code ec;
  const fs::file_status st = fs::status(dir, ec);
  if (st.type() == fs::file_type::not_found) {
    // Made when the run starts, inside the nearest folder that exists: that must be a folder.
    fs::path up = fs::path(dir).lexically_normal();
    while (up.has_relative_path() && !up.parent_path().empty() && up.parent_path() != up) {
      up = up.parent_path();
      const fs::file_status above = fs::status(up, ec);
      if (above.type() == fs::file_type::not_found) continue;
      if (ec) return dir + " cannot be used: " + ec.message();
      if (above.type() != fs::file_type::directory) return dir + " cannot be made: " + up.string() + " is not a folder";
      break;
    }
    return std::nullopt;
  }
  if (ec) return dir + " cannot be used: " + ec.message();
  if (st.type() != fs::file_type::directory) return dir + " is not a folder";
  return std::nullopt;
}

ScratchDataFolder::ScratchDataFolder(const std::string& prefix) {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / (prefix + "-XXXXXX")).string();
  made_ = ::mkdtemp(pattern.data()) != nullptr;
  path_ = made_ ? fs::path(pattern) : base / prefix;
}

ScratchDataFolder::~ScratchDataFolder() {
  if (!made_) return;  // a shared fallback name: not ours to remove
  // Saved now, while the folder is there, instead of into a removed folder later.
  engine::resetSettingsForPath(path_ / "settings.json");
  std::error_code ec;
  fs::remove_all(path_, ec);
}

}  // namespace skyfist
