/*
 * Loads one file into memory under a byte limit, checking kind and size on the already opened
 * descriptor. Control runs from open through fstat, the kind check and the size check to a read
 * loop that tests the limit again as bytes arrive. The result starts as Refused, so a failing
 * return only fills in the reason, and it turns to Read once the end of the file is reached.
 */
#include "engine/core/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::files {
namespace {

// The fallback text is also compared in readRegularFile to pick the sentence, so both places must
// change together.
const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Closes the descriptor on every return from readRegularFile; a failed open leaves a negative fd,
// which is skipped.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string limitText(std::uint64_t limit) {
  const std::uint64_t mib = 1024 * 1024;
  std::string t = std::to_string(limit) + " bytes";
  // 16777216 gives "16 MiB (16777216 bytes)"; 1500000 is no whole number of MiB and stays "1500000
  // bytes".
  if (limit >= mib && limit % mib == 0) t = std::to_string(limit / mib) + " MiB (" + t + ")";
  return t;
}

ReadResult readRegularFile(const std::filesystem::path& file, std::uint64_t limit, const std::string& format) {
  ReadResult r;
  // O_NONBLOCK: opening a FIFO must not wait for a writer; the kind is judged on the open
  // descriptor, so what is read is what was checked.
  Descriptor d{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (d.fd < 0) {
    if (errno == ENOENT) {
      r.status = ReadStatus::Missing;
      return r;
    }
    r.problem = std::string("cannot be opened: ") + std::strerror(errno);
    return r;
  }
  struct stat st {};
  if (::fstat(d.fd, &st) != 0) {
    r.problem = std::string("cannot be looked at: ") + std::strerror(errno);
    return r;
  }
  if (!S_ISREG(st.st_mode)) {
    const char* kind = kindOf(st.st_mode);
    r.problem = std::strcmp(kind, "not a regular file") == 0 ? std::string("is not a regular file")
                                                             : std::string("is ") + kind + ", not a regular file";
    return r;
  }
  const auto tooLarge = [&](const std::string& size) {
    r.problem = "is " + size + ", above the limit of " + limitText(limit) + " for " + format;
  };
  if (static_cast<std::uint64_t>(st.st_size) > limit) {
    tooLarge(std::to_string(static_cast<std::uint64_t>(st.st_size)) + " bytes");
    return r;
  }
  // Back to ordinary blocking reads for a regular file.
  const int flags = ::fcntl(d.fd, F_GETFL);
  if (flags >= 0) ::fcntl(d.fd, F_SETFL, flags & ~O_NONBLOCK);
  std::string text;
  // The reported size is only a first guess, since the loop goes on until read returns 0.
  text.resize(static_cast<std::size_t>(st.st_size));
  std::size_t have = 0;
  for (;;) {
    // One byte of room beyond the limit tells a file that grew past it.
    if (have == text.size()) {
      if (have > limit) {
        tooLarge("more than " + std::to_string(limit) + " bytes");
        return r;
      }
      const std::size_t grow = std::max<std::size_t>(4096, have / 2);
      // With a limit of 100 and a 100-byte file the buffer grows to 101: a read of 0 then ends the
      // loop, while one extra byte refuses the file.
      text.resize(static_cast<std::size_t>(std::min<std::uint64_t>(have + grow, limit + 1)));
    }
    const ssize_t n = ::read(d.fd, text.data() + have, text.size() - have);
    if (n < 0) {
      // A signal interrupted the call before any byte arrived, so the same read is repeated.
      if (errno == EINTR) continue;
      r.problem = std::string("cannot be read: ") + std::strerror(errno);
      return r;
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  if (have > limit) {
    tooLarge("more than " + std::to_string(limit) + " bytes");
    return r;
  }
  // Drops the unused room, also when the file turned out shorter than reported.
  text.resize(have);
  r.status = ReadStatus::Read;
  r.text = std::move(text);
  return r;
}

}  // namespace engine::files
