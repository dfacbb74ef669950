#include "engine/device/FileWrite.h"

#include <cerrno>
#include <fcntl.h>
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

}  // namespace engine::files
