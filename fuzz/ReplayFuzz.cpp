// A replay file from outside: read, and when it reads, replayed for a few frames and written
// back, which must read again as the same taps. A text with a NUL byte is refused; a FIFO,
// /dev/zero and a file above the size limit are refused without being read.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/TapLog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    fuzz::quiet();
    fuzz::checkFileKindsAndLimit(
        fuzz::scratch() / "kinds", skyfist::kMaxTapLogBytes, "taps.json", [](const std::filesystem::path& f) {
          std::vector<skyfist::Tap> taps;
          std::string error;
          return !skyfist::readTaps(f.string(), taps, error) && error.find(f.string()) != std::string::npos;
        });
    return true;
  }();
  (void)ready;
  const std::string file = (fuzz::scratch() / "taps.json").string();
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  std::vector<skyfist::Tap> taps;
  std::string error;
  const bool read = skyfist::readTaps(file, taps, error);
  if (read && fuzz::hasNul(data, size)) std::abort();
  if (!read) {
    if (error.empty()) std::abort();
    return 0;
  }
  {
    skyfist::ReplayInput replay(taps);
    engine::RawInput in;
    for (std::int64_t frame = 0; frame < 4; ++frame) replay.poll(frame, in);
    if (!taps.empty()) replay.poll(taps.back().frame, in);
  }
  const std::string copy = (fuzz::scratch() / "copy.json").string();
  if (!skyfist::writeTaps(copy, taps, error)) std::abort();
  std::vector<skyfist::Tap> again;
  if (!skyfist::readTaps(copy, again, error) || again.size() != taps.size()) std::abort();
  for (std::size_t i = 0; i < taps.size(); ++i)
    if (again[i].frame != taps[i].frame || again[i].at != taps[i].at) std::abort();
  return 0;
}
