#include "ZevoTools/Save/JsonManager.h"

#include "engine/core/FileRead.h"
#include "engine/device/FileWrite.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "engine/device/Paths.h"

namespace fs = std::filesystem;

namespace ZevoTools::Save {
namespace {

// The nice value asked for as "high priority": well above normal, short of real-time.
constexpr int kHighPriorityNice = -10;

[[noreturn]] void throwErrno(const std::string& what, const fs::path& path) {
  throw fs::filesystem_error(what, path, std::error_code(errno, std::system_category()));
}

bool endsWithSeparator(const std::string& s) { return !s.empty() && s.back() == '/'; }

void createFolderUnlessExists(const fs::path& folder) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(folder, ec))) return;  // a folder, or a file left as it is
  fs::create_directories(folder);
}

using engine::files::syncFolder;
using engine::files::writeAll;

/// Writes `text` to `file` as a new file and flushes it; what had the name before (a leftover
/// temporary, a link) is replaced, never written through.
void writeAndFlush(const fs::path& file, const std::string& text) {
  const int fd = engine::files::openFresh(file, 0666);
  if (fd < 0) throwErrno("cannot create file", file);
  if (!writeAll(fd, text) || ::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    throwErrno("cannot write file", file);
  }
  if (::close(fd) != 0) throwErrno("cannot write file", file);
}

/// The folder a list of folder string `folder` (ending with "/") lives in, without the slash.
fs::path listFolder(const std::string& folder) {
  fs::path p = fs::path(folder).lexically_normal();
  while (!p.has_filename() && p.has_parent_path() && p != p.parent_path()) p = p.parent_path();
  return p;
}

/// Hidden siblings of a list folder: the new list while it is written, and (where folders
/// cannot be exchanged in one step) the old list while the new one is moved in.
fs::path stagingFolder(const fs::path& list) {
  return list.parent_path() / ("." + list.filename().string() + ".saving");
}
fs::path retiredFolder(const fs::path& list) {
  return list.parent_path() / ("." + list.filename().string() + ".retired");
}

/// The temporary a file is written to before it is renamed over `target`.
fs::path temporaryOf(const fs::path& target) {
  fs::path temp = target;
  temp.replace_filename("." + target.filename().string() + ".saving");
  return temp;
}

bool isTemporaryName(const std::string& name) {
  static const std::string suffix = ".saving";
  return name.size() > suffix.size() + 1 && name[0] == '.' &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

/// Removes the temporaries of the elements folder + index + name that a save killed part way
/// left behind.
void removeElementTemporaries(const std::string& folder, const std::string& name) {
  const fs::path first(folder + "0" + name);
  const fs::path where = first.parent_path().empty() ? fs::path(".") : first.parent_path();
  const std::string prefix = first.filename().string().substr(0, first.filename().string().size() - 1 - name.size());
  std::error_code ec;
  fs::directory_iterator it(where, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    if (!isTemporaryName(file)) continue;
    const std::string inner = file.substr(1, file.size() - 1 - std::string(".saving").size());
    if (inner.compare(0, prefix.size(), prefix) != 0) continue;
    std::size_t digits = prefix.size();
    while (digits < inner.size() && inner[digits] >= '0' && inner[digits] <= '9') ++digits;
    if (digits > prefix.size() && inner.compare(digits, std::string::npos, name) == 0) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

/// Puts a list back whose swap was cut off between moving the old list out and the new one in.
void recoverInterruptedSwap(const std::string& folder) {
  if (!endsWithSeparator(folder)) return;
  const fs::path list = listFolder(folder);
  if (list.filename().empty()) return;
  std::error_code ec;
  const fs::path retired = retiredFolder(list);
  if (!fs::exists(fs::symlink_status(list, ec)) && fs::is_directory(fs::symlink_status(retired, ec)))
    fs::rename(retired, list);
}

/// Swaps the complete folder `staging` in as `list`; afterwards `staging` holds the old list or
/// is gone. Both steps leave either the old or the new list in place.
void swapIn(const fs::path& staging, const fs::path& list) {
#ifdef RENAME_EXCHANGE
  if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, list.c_str(), RENAME_EXCHANGE) == 0) return;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != ENOENT)
    throwErrno("cannot swap in the saved list", list);
#endif
  std::error_code ec;
  const fs::path retired = retiredFolder(list);
  fs::remove_all(retired);
  if (fs::exists(fs::symlink_status(list, ec))) fs::rename(list, retired);
  fs::rename(staging, list);
}

}  // namespace

namespace detail {

bool isDataPath(const std::string& path) {
  const std::string data = engine::paths::dataPath().string();
  if (data.empty() || path.compare(0, data.size(), data) != 0) return false;
  // Begins with the folder itself, not with a longer name that shares its first letters.
  return path.size() == data.size() || data.back() == '/' || path[data.size()] == '/';
}

std::string folderOf(const std::string& path) { return isDataPath(path) ? path : JsonManager::SavesFolder() + path; }

void checkPath(const std::string& path) {
  if (isDataPath(path)) {
    createFolderUnlessExists(path);
    return;
  }
  const std::string saves = JsonManager::SavesFolder();
  createFolderUnlessExists(saves);
  recoverInterruptedSwap(saves + path);
  createFolderUnlessExists(saves + path);
}

void writeFileDurably(const std::string& file, const std::string& text) {
  const fs::path target(file);
  const fs::path temp = temporaryOf(target);
  try {
    writeAndFlush(temp, text);
    fs::rename(temp, target);
  } catch (...) {
    std::error_code ec;
    fs::remove(temp, ec);  // the old file is untouched; drop the partial one
    throw;
  }
  // The folder is not synced: without it a power cut may keep the old file, but never a torn one,
  // and a save stays one flush long.
}

std::optional<std::string> readFileIfExists(const std::string& file) {
  std::error_code ec;
  if (fs::is_directory(fs::status(file, ec))) return std::nullopt;  // a folder is no element
  engine::files::ReadResult read = engine::files::readRegularFile(file, kMaxSaveFileBytes, "a saved file");
  if (read.status == engine::files::ReadStatus::Missing) return std::nullopt;
  if (read.status != engine::files::ReadStatus::Read) throw engine::SceneFileError(file, "", read.problem);
  return std::move(read.text);
}

std::size_t countFiles(const std::string& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return 0;
  std::size_t n = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(folder))
    if (e.is_regular_file(ec) && !isTemporaryName(e.path().filename().string()))
      ++n;  // a killed save's temporary is no element
  return n;
}

void writeList(const std::string& path, const std::string& name, const std::vector<std::string>& texts) {
  const std::string folder = folderOf(path);
  const bool dataPath = isDataPath(path);
  if (dataPath || !endsWithSeparator(folder)) {
    // A data-path folder keeps its other files. A folder argument without a final "/" puts the
    // element files beside the folder, not in it: the folder is emptied and the files replaced
    // one by one.
    std::error_code ec;
    if (!dataPath && fs::is_directory(fs::symlink_status(folder, ec))) fs::remove_all(folder);
    checkPath(path);
    removeElementTemporaries(folder, name);
    for (std::size_t i = 0; i < texts.size(); ++i) writeFileDurably(folder + std::to_string(i) + name, texts[i]);
    return;
  }

  checkPath(path);
  const fs::path list = listFolder(folder);
  const fs::path staging = stagingFolder(list);
  fs::remove_all(staging);  // what an earlier, interrupted save left behind
  fs::create_directory(staging);
  try {
    for (std::size_t i = 0; i < texts.size(); ++i) writeAndFlush(staging / (std::to_string(i) + name), texts[i]);
    syncFolder(staging);
    swapIn(staging, list);
  } catch (...) {
    std::error_code ec;
    fs::remove_all(staging, ec);
    throw;
  }
  syncFolder(list.parent_path());
  // The new list is in place; what is left of the old one is cleared now or by the next save.
  std::error_code ec;
  fs::remove_all(staging, ec);
  fs::remove_all(retiredFolder(list), ec);
}

}  // namespace detail

std::string JsonManager::SavesFolder() { return engine::paths::persistentDataPath().string() + "/Saves/"; }

std::string JsonManager::EnsurePath(const std::string& suredPath, const std::string& desiredPath) {
  // Raising priority needs a privilege most processes lack; the folders matter, not the priority.
  errno = 0;
  const int current = ::getpriority(PRIO_PROCESS, 0);
  if (errno != 0 || current > kHighPriorityNice) (void)::setpriority(PRIO_PROCESS, 0, kHighPriorityNice);

  std::vector<std::string> parts;
  for (std::size_t from = 0;;) {
    const std::size_t slash = desiredPath.find('/', from);
    parts.push_back(desiredPath.substr(from, slash - from));
    if (slash == std::string::npos) break;
    from = slash + 1;
  }

  std::string prefix = "/" + parts[0];
  for (std::size_t i = 0;;) {
    const std::string folder = suredPath + prefix;
    std::error_code ec;
    if (fs::is_regular_file(fs::status(folder, ec))) break;
    fs::create_directories(folder);
    if (++i == parts.size() || parts[i].empty()) break;
    prefix += "/" + parts[i];
  }
  return suredPath + desiredPath;
}

}  // namespace ZevoTools::Save
