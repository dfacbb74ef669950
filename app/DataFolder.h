#pragma once
// The folder a run keeps its saved data in: the one the command line names, checked before the
// run starts, or a scratch folder of its own that goes when the run ends.

#include <filesystem>
#include <optional>
#include <string>

namespace skyfist {

/// Why `dir` cannot serve as the data folder (it names a file, or cannot be looked at), or
/// nothing when it is a folder or does not exist yet.
std::optional<std::string> dataFolderProblem(const std::string& dir);

/// A fresh folder under the temporary folder, removed with everything in it on destruction.
/// The settings store is pointed at it meanwhile and let go (saved) before the folder goes.
class ScratchDataFolder {
 public:
  /// `prefix` starts the folder's name ("skyfist-run").
  explicit ScratchDataFolder(const std::string& prefix);
  ~ScratchDataFolder();
  ScratchDataFolder(const ScratchDataFolder&) = delete;
  ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  bool made_ = false;
};

}  // namespace skyfist
