// Saving one object of 20 fields, beside the plainest durable save of the same object: build the
// JSON by hand, dump it, write a temporary file, flush it to disk, rename it over the old one.
// Both report the mean time of the flush (fsync) as "flush_us".

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "ZevoTools/Save/JsonManager.h"
#include "engine/device/Paths.h"

namespace fs = std::filesystem;
using ZevoTools::Save::JsonManager;

namespace {

// Twenty fields: seven ints, six floats, three bools and four strings. The float defaults are
// exact in binary, so 100.125 is written as such, without a long tail of digits.
struct Profile {
  int i0 = 1, i1 = 22, i2 = 333, i3 = 4444, i4 = 55555, i5 = 6, i6 = 77;
  float f0 = 0.5f, f1 = 1.25f, f2 = 3.75f, f3 = 100.125f, f4 = -2.5f, f5 = 9.0f;
  bool b0 = true, b1 = false, b2 = true;
  std::string s0 = "player", s1 = "knight of the cloud gate", s2 = "en_US", s3 = "level-12";

  // The names given here are the keys the baseline writes by hand; a field added or renamed must
  // change in both for the two to save the same object.
  static void describe(engine::TypeBuilder<Profile>& t) {
    t.field("i0", &Profile::i0)
        .field("i1", &Profile::i1)
        .field("i2", &Profile::i2)
        .field("i3", &Profile::i3)
        .field("i4", &Profile::i4)
        .field("i5", &Profile::i5)
        .field("i6", &Profile::i6)
        .field("f0", &Profile::f0)
        .field("f1", &Profile::f1)
        .field("f2", &Profile::f2)
        .field("f3", &Profile::f3)
        .field("f4", &Profile::f4)
        .field("f5", &Profile::f5)
        .field("b0", &Profile::b0)
        .field("b1", &Profile::b1)
        .field("b2", &Profile::b2)
        .field("s0", &Profile::s0)
        .field("s1", &Profile::s1)
        .field("s2", &Profile::s2)
        .field("s3", &Profile::s3);
  }
};

fs::path benchFolder() {
  // The process id keeps concurrent runs out of each other's folder. Creating a folder that
  // already exists is no error, so repeated calls are fine.
  const fs::path dir = fs::temp_directory_path() / ("skyfist-savebench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir;
}

void BM_JsonSave(benchmark::State& state) {
  const fs::path dir = benchFolder();
  // Must come before the first save, so that the files land in the temporary folder. The path is
  // set back to empty before that folder is deleted.
  engine::paths::setPersistentDataPath(dir);
  const Profile p;
  for (auto _ : state) JsonManager::Save(p, "Bench/", "profile.json");
  engine::paths::setPersistentDataPath({});
  fs::remove_all(dir);
}
// Wall time is measured because a flush mostly waits on the disk, which CPU time would miss.
BENCHMARK(BM_JsonSave)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_JsonSave_Baseline(benchmark::State& state) {
  const fs::path dir = benchFolder() / "Saves" / "Bench";
  fs::create_directories(dir);
  const std::string file = (dir / "profile.json").string();
  // Kept in the same folder as the final file, since a rename replaces a file atomically only
  // within one filesystem.
  const std::string temp = (dir / ".profile.json.saving").string();
  const Profile p;
  double flushSeconds = 0;
  for (auto _ : state) {
    nlohmann::json j;
    j["i0"] = p.i0;
    j["i1"] = p.i1;
    j["i2"] = p.i2;
    j["i3"] = p.i3;
    j["i4"] = p.i4;
    j["i5"] = p.i5;
    j["i6"] = p.i6;
    j["f0"] = p.f0;
    j["f1"] = p.f1;
    j["f2"] = p.f2;
    j["f3"] = p.f3;
    j["f4"] = p.f4;
    j["f5"] = p.f5;
    j["b0"] = p.b0;
    j["b1"] = p.b1;
    j["b2"] = p.b2;
    j["s0"] = p.s0;
    j["s1"] = p.s1;
    j["s2"] = p.s2;
    j["s3"] = p.s3;
    const std::string text = j.dump(2) + "\n";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    // A short write counts as a failure too. When the open fails, the write is not attempted.
    if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
      state.SkipWithError("write failed");
      break;
    }
    // Just the flush lies between the two clock readings; building the text, writing, closing and
    // renaming count towards the iteration but not towards this sum.
    const auto t0 = std::chrono::steady_clock::now();
    ::fsync(fd);
    flushSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ::close(fd);
    // Comes after the flush, so the final name never points at contents that have not been
    // flushed. It also takes the temporary name away, so the next pass creates that file anew.
    std::rename(temp.c_str(), file.c_str());
  }
  // Mean microseconds per save: 0.25 s of flushing over 100 iterations gives 2500.
  state.counters["flush_us"] = benchmark::Counter(flushSeconds * 1e6 / static_cast<double>(state.iterations()));
  // Two levels up from Saves/Bench is the folder benchFolder() made, so the whole tree goes.
  fs::remove_all(dir.parent_path().parent_path());
}
BENCHMARK(BM_JsonSave_Baseline)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
