#include "engine/device/FileWrite.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::files {

bool writeAll(int fd, const std::string& data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

int openFresh(const std::filesystem::path& file, int mode) {
  // unlink removes a link itself, never its target. A folder of that name stays and the open
  // then fails (EEXIST), as it should.
  if (::unlink(file.c_str()) != 0 && errno != ENOENT && errno != EISDIR) return -1;
  return ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

void syncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::filesystem::path temporaryFor(const std::filesystem::path& target) {
  std::filesystem::path temp = target;
  temp.replace_filename("." + target.filename().string() + "." + std::to_string(::getpid()) + ".tmp");
  return temp;
}

namespace {

// Removes ".<name>.<pid>.tmp" beside `target` for processes that are gone: what a save killed
// part way left. A live process's temporary is its own business.
void removeStaleTemporaries(const std::filesystem::path& target) {
  const std::string prefix = "." + target.filename().string() + ".";
  const std::filesystem::path folder = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0)
      continue;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const long pid = std::stol(digits);
    if (pid == ::getpid() || pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    std::filesystem::remove(it->path(), ignored);
  }
}

}  // namespace

bool replaceFile(const std::filesystem::path& target, const std::string& text, std::string& error, bool syncTheFolder) {
  // Only a file (or a link, which is replaced, not followed) gives way: a folder, a device or a
  // FIFO of that name is refused before anything is written.
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? "is a folder" : "is not a regular file";
    return false;
  }
  const std::filesystem::path temp = temporaryFor(target);
  const auto fail = [&](const std::string& what) {
    const int saved = errno;
    error = what + ": " + std::strerror(saved);
    ::unlink(temp.c_str());  // the old file is untouched; drop the partial one
    return false;
  };
  const int fd = openFresh(temp);
  if (fd < 0) {
    error = "cannot create " + temp.string() + ": " + std::strerror(errno);
    return false;
  }
  if (!writeAll(fd, text)) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return fail("write failed");
  }
  // A full disk may show only now: the data is judged after it has reached the disk.
  if (::fsync(fd) != 0 && errno != EINVAL) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return fail("flush failed");
  }
  if (::close(fd) != 0) return fail("close failed");
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail("rename failed");
  if (syncTheFolder) syncFolder(target.parent_path());
  removeStaleTemporaries(target);
  return true;
}

}  // namespace engine::files
