// Two instances on one data folder: the second never saves over the first's progress. It says so
// and plays on a copy; once the first has gone (a kill included), the folder is free again.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "app/DataFolder.h"
#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "app/Run.h"
#include "engine/device/SettingsStore.h"
#include "support/ScratchFolder.h"

using namespace skyfist;
namespace fs = std::filesystem;

namespace {

struct DataFolder : testsupport::ScratchFolderTest {
  DataFolder() : ScratchFolderTest("skyfist-datafolder") {}

  // Another process that holds the folder and sits idle until it is killed.
  pid_t holdInAnotherProcess(const fs::path& folder) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      const DataFolderClaim claim(folder);
      const char byte = claim.onCopy() ? 'c' : 'h';
      (void)!::write(ready[1], &byte, 1);
      for (;;) ::pause();
    }
    char byte = 0;
    EXPECT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'h') << "the first instance holds the folder itself";
    ::close(ready[0]);
    ::close(ready[1]);
    return child;
  }

  int playLevel1(const fs::path& folder, std::string& console) {
    Options o;
    o.headless = true;
    o.json = true;
    o.autoplay = "careful";
    o.level = 0;
    o.maxFrames = 30;
    o.dataDir = folder.string();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int code = run(o);
    console = ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStdout();
    return code;
  }
};

}  // namespace

TEST_F(DataFolder, ASecondInstanceSaysSoAndPlaysOnACopyLeavingTheFirstsProgress) {
  const fs::path folder = dir / "player";
  fs::create_directories(folder);
  {
    engine::SettingsStore store(folder / "settings.json");
    store.setInt("Level", 19);
    store.setInt("Coin", 2500);
  }
  const pid_t first = holdInAnotherProcess(folder);

  std::string console;
  EXPECT_EQ(playLevel1(folder, console), 0);
  EXPECT_NE(console.find("the data folder " + folder.string() + " is in use by another instance of the game"),
            std::string::npos)
      << console;
  EXPECT_EQ(engine::SettingsStore(folder / "settings.json").getInt("Level", -1), 19);
  EXPECT_EQ(engine::SettingsStore(folder / "settings.json").getInt("Coin", -1), 2500);
  EXPECT_FALSE(fs::exists(folder / kEngineLogName)) << "the copy keeps its own log";

  // The first instance is killed: the folder is free, and the next run plays on it.
  ::kill(first, SIGKILL);
  ::waitpid(first, nullptr, 0);
  EXPECT_EQ(playLevel1(folder, console), 0);
  EXPECT_EQ(console.find("in use"), std::string::npos) << console;
  EXPECT_EQ(engine::SettingsStore(folder / "settings.json").getInt("Level", -1), 0);
  EXPECT_TRUE(fs::exists(folder / kEngineLogName));
}
