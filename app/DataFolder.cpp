#include "app/DataFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "app/Run.h"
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
  if (made_) EngineLogRoute::keepIn(path_);
}

ScratchDataFolder::~ScratchDataFolder() {
  if (!made_) return;  // a shared fallback name: not ours to remove
  // Saved now, while the folder is there, instead of into a removed folder later.
  engine::resetSettingsForPath(path_ / "settings.json");
  EngineLogRoute::letGo(path_);
  std::error_code ec;
  fs::remove_all(path_, ec);
}

DataFolderClaim::DataFolderClaim(const fs::path& dir) : path_(dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  const fs::path lockFile = dir / kDataLockName;
  lock_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  // A folder where no lock can be made (read-only, say) is played as it is: its saves fail and
  // say so on their own.
  if (lock_ >= 0 && ::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    ::close(lock_);
    lock_ = -1;
    if (held) {
      copy_ = std::make_unique<ScratchDataFolder>("skyfist-copy");
      // The player's progress as it is now, without the other instance's lock and log.
      for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name == kDataLockName || name == kEngineLogName) continue;
        std::error_code ignored;
        fs::copy(it->path(), copy_->path() / name, fs::copy_options::recursive | fs::copy_options::copy_symlinks,
                 ignored);
      }
      path_ = copy_->path();
      std::fprintf(stderr,
                   "skyfist: the data folder %s is in use by another instance of the game; this one plays on a copy "
                   "of it (%s), and its progress is not kept\n",
                   dir.string().c_str(), path_.string().c_str());
      return;
    }
  }
  EngineLogRoute::keepIn(path_);
}

DataFolderClaim::~DataFolderClaim() {
  if (lock_ < 0) return;
  // Saved while the folder is still ours, then let go with the log.
  engine::resetSettingsForPath(path_ / "settings.json");
  EngineLogRoute::letGo(path_);
  ::close(lock_);
}

namespace {

EngineLogRoute*& currentRoute() {
  static EngineLogRoute* route = nullptr;
  return route;
}

}  // namespace

EngineLogRoute::EngineLogRoute(bool verbose) : verbose_(verbose), consoleBefore_(engine::log::stderrLevel()) {
  if (!verbose_) engine::log::setStderrLevel(engine::LogLevel::Error);
  currentRoute() = this;
  engine::log::addSink(this);
}

EngineLogRoute::~EngineLogRoute() {
  engine::log::removeSink(this);
  if (currentRoute() == this) currentRoute() = nullptr;
  engine::log::setStderrLevel(consoleBefore_);
}

void EngineLogRoute::write(const engine::LogRecord& record) {
  if (!chosen_) waiting_.push_back(record);  // the open file (a sink of its own) takes the rest
}

void EngineLogRoute::keepIn(const fs::path& folder) {
  if (EngineLogRoute* r = currentRoute()) r->open(folder);
}

void EngineLogRoute::letGo(const fs::path& folder) {
  EngineLogRoute* r = currentRoute();
  if (r == nullptr || r->folder_ != folder) return;
  r->file_.reset();
  r->folder_.clear();
}

void EngineLogRoute::open(const fs::path& folder) {
  std::string error;
  auto next = std::make_unique<engine::LogFile>();
  if (!next->open((folder / kEngineLogName).string(), error)) {
    // Kept on the console instead: what waited is shown there now.
    std::fprintf(stderr, "skyfist: the engine log cannot be kept in a file (%s); it goes to the console\n",
                 error.c_str());
    if (!chosen_ && !verbose_)
      for (const engine::LogRecord& r : waiting_)
        if (r.level != engine::LogLevel::Error)
          std::fprintf(stderr, "[%s] %s\n", engine::log::levelName(r.level), r.text.c_str());
    engine::log::setStderrLevel(consoleBefore_);
  } else {
    if (!chosen_)
      for (const engine::LogRecord& r : waiting_) next->write(r);
    file_ = std::move(next);  // a file kept before (another folder) closes
    folder_ = folder;
  }
  chosen_ = true;
  waiting_.clear();
}

}  // namespace skyfist
