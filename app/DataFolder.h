#pragma once
// The folder a run keeps its saved data in: the one the command line names or the player's,
// held for the run so that a second instance cannot save over it; or a scratch folder of its own
// that goes when the run ends. The engine log of a run goes into whichever folder it keeps its
// data in.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"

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

/// The name of the lock file a running instance holds in its data folder.
inline constexpr const char* kDataLockName = "skyfist.lock";

/// A data folder shared with the player (or named by --data-dir), held for one run.
///
/// Two instances on one folder would each save what they read at their start over the other's
/// progress. So the first instance holds a lock on the folder (an flock on kDataLockName, let go
/// by the system when the process ends, a kill included). An instance that finds the lock held
/// says so on the console and plays on a scratch copy of the folder: it starts from the same
/// progress, and what it saves goes with the copy when it ends. The first instance's progress is
/// never touched.
class DataFolderClaim {
 public:
  /// Makes `dir` when it does not exist yet.
  explicit DataFolderClaim(const std::filesystem::path& dir);
  ~DataFolderClaim();
  DataFolderClaim(const DataFolderClaim&) = delete;
  DataFolderClaim& operator=(const DataFolderClaim&) = delete;

  /// The folder to read and write: `dir`, or the scratch copy.
  const std::filesystem::path& path() const { return path_; }
  /// Whether another instance holds `dir` and this run plays on a copy.
  bool onCopy() const { return copy_ != nullptr; }

 private:
  int lock_ = -1;
  std::unique_ptr<ScratchDataFolder> copy_;
  std::filesystem::path path_;
};

/// The engine log of a run, kept whole in kEngineLogName of the folder the run keeps its data in
/// (the folder a DataFolderClaim or a ScratchDataFolder gives it; a scratch folder's log goes
/// with the folder). Until the run has chosen its folder the records wait in memory, so that a
/// run on a scratch store never replaces the log in the player's folder. The console shows the
/// log's errors only, or all of it when `verbose`.
class EngineLogRoute final : public engine::LogSink {
 public:
  explicit EngineLogRoute(bool verbose);
  ~EngineLogRoute() override;
  EngineLogRoute(const EngineLogRoute&) = delete;
  EngineLogRoute& operator=(const EngineLogRoute&) = delete;

  void write(const engine::LogRecord& record) override;
  /// Sends the log (the waiting records first) to kEngineLogName in `folder`, from now on.
  static void keepIn(const std::filesystem::path& folder);
  /// `folder` is about to go: its log is closed (later records reach the console only).
  static void letGo(const std::filesystem::path& folder);

 private:
  void open(const std::filesystem::path& folder);

  std::unique_ptr<engine::LogFile> file_;
  std::filesystem::path folder_;
  std::vector<engine::LogRecord> waiting_;
  bool verbose_;
  bool chosen_ = false;
  engine::LogLevel consoleBefore_;
};

}  // namespace skyfist
