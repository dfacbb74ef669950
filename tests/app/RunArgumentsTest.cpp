// Command-line values and the data folder a run uses: what is refused before a run starts, and
// what a run leaves behind.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "app/Run.h"
#include "engine/core/Log.h"
#include "engine/device/Paths.h"
#include "support/ScratchFolder.h"

using namespace skyfist;
namespace fs = std::filesystem;

namespace {

// Runs the option parser and whole headless games inside the test process, then looks at the error
// text, the captured console and the files left on disk. The parse helper puts a program name in
// front, as parseOptions expects argc and argv, and returns no value when the arguments are
// refused. Tests that play a game fill Options directly and call playHeadless or run. Those games
// use process-wide state such as TMPDIR, the log switch and the persistent data path, so the tests
// put it back after the run.
std::optional<Options> parse(std::vector<std::string> args, std::string& error) {
  args.insert(args.begin(), "skyfist");
  std::vector<const char*> argv;
  // The pointers borrow the strings in args, so args must not change after this loop.
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::string help;
  return parseOptions(static_cast<int>(argv.size()), argv.data(), error, help);
}

struct RunArguments : testsupport::ScratchFolderTest {
  RunArguments() : ScratchFolderTest("skyfist-args") {}
};

}  // namespace

TEST_F(RunArguments, SizesAreReadWithoutOverflow) {
  struct Case {
    const char* size;
    int w, h;  // 0: refused
  };
  // Sides of 16 and 8192 are accepted and 15 is not. 4294967836 is 2^32 + 540: cut to 32 bits
  // before the range check it would pass as 540. The twenty nines do not fit in 64 bits either.
  const Case cases[] = {
      {"540x960", 540, 960},
      {"16X8192", 16, 8192},
      {"15x960", 0, 0},
      {"4294967836x960", 0, 0},
      {"540x99999999999999999999", 0, 0},
      {"-540x960", 0, 0},
      {"540x960x2", 0, 0},
      {"540 x 960", 0, 0},
      {"x960", 0, 0},
  };
  for (const Case& c : cases) {
    std::string error;
    auto o = parse({"--size", c.size}, error);
    if (c.w == 0) {
      EXPECT_FALSE(o) << c.size;
      // A refusal has to name the option, so the player knows which argument to correct.
      EXPECT_NE(error.find("--size"), std::string::npos) << c.size << ": " << error;
    } else {
      ASSERT_TRUE(o) << c.size << ": " << error;
      EXPECT_EQ(o->width, c.w);
      EXPECT_EQ(o->height, c.h);
    }
  }
}

TEST_F(RunArguments, ADataFolderThatIsNoFolderIsRefusedBeforeTheRun) {
  // Three ways a path can fail to be a folder: a regular file, a link to itself that never
  // resolves, and a path below a regular file.
  std::ofstream(dir / "file") << "x";
  fs::create_symlink(dir / "loop", dir / "loop");
  for (const fs::path& bad : {dir / "file", dir / "loop", dir / "file" / "below"}) {
    std::string error;
    EXPECT_FALSE(parse({"--headless", "--data-dir", bad.string()}, error)) << bad;
    EXPECT_NE(error.find("--data-dir: " + bad.string()), std::string::npos) << error;

    // Options can also be filled without the parser, so the run itself has to refuse the same
    // folders.
    Options o;
    o.headless = true;
    o.dataDir = bad.string();
    EXPECT_FALSE(playHeadless(o, error)) << bad;
    EXPECT_NE(error.find(bad.string()), std::string::npos) << error;
  }
  std::string error;
  EXPECT_TRUE(parse({"--data-dir", (dir / "new").string()}, error)) << error;  // made by the run
  EXPECT_TRUE(parse({"--data-dir", dir.string()}, error)) << error;
}

TEST_F(RunArguments, ARunWithoutADataFolderRemovesItsScratchFolder) {
  const char* before = std::getenv("TMPDIR");
  // Copied because the setenv below may invalidate the pointer from getenv; afterwards the pointer
  // only tells whether the variable was set.
  const std::string saved = before ? before : "";
  ::setenv("TMPDIR", dir.c_str(), 1);
  Options o;
  o.headless = true;
  o.json = true;
  o.autoplay = "careful";
  o.level = 2;  // saved at the start, into the scratch folder
  std::string error;
  // Not an ASSERT: a failure must still reach the lines that restore TMPDIR, or later tests would
  // inherit it.
  EXPECT_TRUE(playHeadless(o, error)) << error;
  if (before) ::setenv("TMPDIR", saved.c_str(), 1);
  else ::unsetenv("TMPDIR");
  // TMPDIR pointed here during the run, so a scratch folder left behind would show up as an entry.
  EXPECT_TRUE(fs::is_empty(dir));
}

// A player's console shows the run's own lines; the engine log goes whole to its file in the
// data folder, and to the console as well with --verbose.
TEST_F(RunArguments, TheEngineLogGoesWholeToTheDataFolderAndToTheConsoleOnlyWhenVerbose) {
  for (bool verbose : {false, true}) {
    SCOPED_TRACE(verbose ? "verbose" : "quiet");
    Options o;
    o.headless = true;
    o.autoplay = "careful";
    o.dataDir = dir.string();
    o.verbose = verbose;
    // Switched on beforehand, so that a quiet console in the first pass is the doing of run and
    // not of an earlier setting.
    engine::log::setStderrEnabled(true);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int code = run(o);
    const std::string console = ::testing::internal::GetCapturedStderr();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    engine::log::setStderrEnabled(false);
    EXPECT_EQ(code, 0);

    std::ifstream in(dir / kEngineLogName);
    std::stringstream file;
    file << in.rdbuf();
    for (const char* line : {"[info] Social client: no application identifier", "[info] Trigger Enter", "[info] End"}) {
      EXPECT_NE(file.str().find(line), std::string::npos) << line;
      // The file must hold each line in both passes, while the console must show it exactly when
      // verbose is set.
      EXPECT_EQ(console.find(line) != std::string::npos, verbose) << line << " on the console:\n" << console;
    }
    // Searching backwards from position 0 can match nowhere but at the start, so this checks that
    // the output begins with the line.
    EXPECT_EQ(printed.rfind("frame 0  t=0.000 s  scene loaded: build index 0\n", 0), 0u) << printed;
    EXPECT_NE(printed.find("level 1 (scene 0): won"), std::string::npos) << printed;
  }
}

// A headless run without --data-dir plays on a scratch store and keeps its engine log there too:
// the log of the player's last game stays as it was.
TEST_F(RunArguments, ARunOnAScratchStoreLeavesThePlayersLogAlone) {
  const fs::path players = dir / "players";
  fs::create_directories(players);
  std::ofstream(players / kEngineLogName) << "[info] the player's last game\n";
  // No dataDir is set below, so a run that fell back to the persistent path would write into this
  // folder and be noticed.
  engine::paths::setPersistentDataPath(players);  // the player's folder
  Options o;
  o.headless = true;
  o.json = true;
  o.autoplay = "careful";
  o.maxFrames = 30;
  ::testing::internal::CaptureStdout();
  const int code = run(o);
  ::testing::internal::GetCapturedStdout();
  // Cleared before the checks because the path is process-wide and would otherwise still point at
  // this test's folder.
  engine::paths::setPersistentDataPath({});
  EXPECT_EQ(code, 0);
  std::ifstream in(players / kEngineLogName);
  std::stringstream log;
  log << in.rdbuf();
  // Comparing the whole text catches a log that was appended to as well as one that was
  // overwritten.
  EXPECT_EQ(log.str(), "[info] the player's last game\n");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(players)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{kEngineLogName}) << "nothing else is written there either";
}
