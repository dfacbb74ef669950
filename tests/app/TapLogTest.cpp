// The tap log as outside input: every file that cannot be replayed is a bad argument naming the
// file and the problem, and a recording that cannot be written is never reported as done.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <csignal>
#include <iterator>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/HeadlessRun.h"
#include "app/TapLog.h"
#include "engine/core/Log.h"
#include "support/ScratchFolder.h"

using namespace skyfist;
namespace fs = std::filesystem;

namespace {

struct TapLog : testsupport::ScratchFolderTest {
  TapLog() : ScratchFolderTest("skyfist-taplog") {}
  Options headless() const {
    Options o;
    o.headless = true;
    o.json = true;
    o.maxFrames = 20;
    o.dataDir = (dir / "data").string();
    return o;
  }
};

}  // namespace

TEST_F(TapLog, ReplaysThatCannotBeReadAreBadArgumentsNamingTheFile) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string text;  // or what to make: "<folder>", "<fifo>", "<dev/zero>", "<over the limit>"
    const char* problem;
  };
  const Case cases[] = {
      {"folder", "<folder>", "is a folder, not a regular file"},
      {"number beyond a double", R"({"taps": [[1, 1e999, 5]]})", "number overflow"},
      {"position beyond a float", R"({"taps": [[1, 1e39, 5]]})", "/taps/0"},
      {"frame beyond the signed range", R"({"taps": [[9223372036854775808, 1, 5]]})", "/taps/0"},
      {"frame zero", R"({"taps": [[1, 1, 5], [0, 1, 5]]})", "/taps/1"},
      {"syntax", R"({"taps": [[1, 1, 5])", "not JSON"},
      {"shape", R"({"tap": []})", "expected {\"taps\""},
      {"a NUL byte and junk after the value", "{\"taps\": [[1, 10, 20]]}\0junk"s, "byte 24: a NUL byte"},
      {"text after the value", R"({"taps": [[1, 10, 20]]}garbage)", "not JSON"},
      {"frame of 2^64", R"({"taps": [[18446744073709551616, 1, 5]]})", "/taps/0"},
      {"frame of 2^64 - 1", R"({"taps": [[18446744073709551615, 1, 5]]})", "/taps/0"},
      {"a FIFO", "<fifo>", "is a FIFO, not a regular file"},
      {"/dev/zero", "<dev/zero>", "is a character device, not a regular file"},
      {"a file over the limit", "<over the limit>", "above the limit of 64 MiB (67108864 bytes) for a tap log"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path file = dir / ("case" + std::to_string(++n) + ".json");
    if (c.text == "<folder>") fs::create_directories(file);
    else if (c.text == "<fifo>") ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    else if (c.text == "<dev/zero>") fs::create_symlink("/dev/zero", file);
    else if (c.text == "<over the limit>") {
      std::ofstream(file) << R"({"taps": []})";
      fs::resize_file(file, kMaxTapLogBytes + 1);  // sparse: costs no disk
    } else std::ofstream(file, std::ios::binary) << c.text;
    Options o = headless();
    o.replay = file.string();
    std::string error;
    EXPECT_FALSE(playHeadless(o, error)) << c.name;
    EXPECT_NE(error.find(file.string()), std::string::npos) << c.name << ": " << error;
    EXPECT_NE(error.find(c.problem), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.name << ": one line";
  }
  // The last frame there is replays (and never comes).
  const fs::path late = dir / "late.json";
  std::ofstream(late) << R"({"taps": [[9223372036854775807, 10, 10]]})";
  Options o = headless();
  o.replay = late.string();
  std::string error;
  EXPECT_TRUE(playHeadless(o, error)) << error;
}

TEST_F(TapLog, ARecordingThatCannotBeWrittenFailsTheRun) {
  struct Case {
    const char* name;
    std::string target;
  };
  // All are refused before the run: a device is never replaced by a recording.
  const Case cases[] = {
      {"a device", "/dev/full"},
      {"missing folder", (dir / "no" / "taps.json").string()},
      {"a folder", dir.string()},
  };
  for (const Case& c : cases) {
    if (c.target == "/dev/full" && !fs::exists("/dev/full")) continue;
    Options o = headless();
    o.autoplay = "careful";
    o.record = c.target;
    std::string error;
    EXPECT_FALSE(playHeadless(o, error)) << c.name;
    EXPECT_NE(error.find(c.target), std::string::npos) << c.name << ": " << error;
    EXPECT_NE(error.find("cannot be written"), std::string::npos) << c.name << ": " << error;
  }
  // A good target is written, and reads back as the run's taps.
  Options o = headless();
  o.autoplay = "careful";
  o.maxFrames = 400;
  o.record = (dir / "kept.json").string();
  std::string error;
  ASSERT_TRUE(playHeadless(o, error)) << error;
  std::vector<Tap> taps;
  ASSERT_TRUE(readTaps(*o.record, taps, error)) << error;
  EXPECT_FALSE(taps.empty());
}

// A disk that fills while a recording is written (here: a file size limit, which fails the
// write as a full disk does) keeps the recording that was there, whole, and leaves no temporary.
TEST_F(TapLog, ARecordingThatFailsPartWayKeepsThePreviousOne) {
  const fs::path file = dir / "taps.json";
  std::string error;
  ASSERT_TRUE(writeTaps(file.string(), {{1, {10, 20}}, {30, {40, 50}}}, error)) << error;
  std::ifstream in(file, std::ios::binary);
  const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::vector<Tap> many;
    for (int i = 1; i <= 2000; ++i) many.push_back({i, {static_cast<float>(i), 3.25f}});
    std::string why;
    const bool written = writeTaps(file.string(), many, why);
    ::_exit(!written && why.find(file.string()) != std::string::npos && why.find("cannot be written") != std::string::npos
                ? 0
                : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the failed write is reported, naming the file";
  std::ifstream again(file, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), before);
  std::vector<Tap> taps;
  EXPECT_TRUE(readTaps(file.string(), taps, error)) << error;
  EXPECT_EQ(taps.size(), 2u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary left";
}
