// The game played end to end, headless, as the runner plays it: every shipped level is won by the
// careful autoplayer, the reckless one fails, a recording replays bit for bit, and the saved level
// and coins behave as a player expects across scene loads.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/HeadlessRun.h"
#include "app/Run.h"
#include "engine/core/Log.h"
#include "engine/device/Paths.h"
#include "engine/device/SettingsStore.h"

using namespace skyfist;

namespace {

struct EndToEnd : ::testing::Test {
  std::filesystem::path dir;
  void SetUp() override {
    engine::log::setStderrEnabled(false);
    dir = std::filesystem::temp_directory_path() / ("skyfist-e2e-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    engine::log::setStderrEnabled(true);
    std::filesystem::remove_all(dir);
  }
  RunSummary play(Options o) {
    o.headless = true;
    o.json = true;  // quiet: no event lines
    o.dataDir = dir.string();
    std::string error;
    auto s = playHeadless(o, error);
    EXPECT_TRUE(s) << error;
    return s.value_or(RunSummary{});
  }
};

}  // namespace

TEST_F(EndToEnd, TheCarefulAutoplayerWinsEveryLevelFromAFreshStore) {
  for (int level = 0; level < 5; ++level) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Options o;
    o.autoplay = "careful";
    o.level = level;
    RunSummary s = play(o);
    EXPECT_EQ(s.result, "won") << "level " << level;
    EXPECT_EQ(s.scene, level);
    EXPECT_EQ(s.stagesCleared, s.stages) << "level " << level;
    EXPECT_GT(s.score, 0);
  }
}

TEST_F(EndToEnd, TheRecklessAutoplayerEndsInTheFailPanel) {
  Options o;
  o.autoplay = "reckless";
  RunSummary s = play(o);
  EXPECT_EQ(s.result, "failed");
  EXPECT_GT(s.blueKills, 0);
}

TEST_F(EndToEnd, AReplayGivesTheSameSummaryAndStateHash) {
  Options rec;
  rec.autoplay = "careful";
  rec.level = 1;
  rec.record = (dir / "taps.json").string();
  RunSummary first = play(rec);
  std::filesystem::remove(dir / "settings.json");
  Options rep;
  rep.level = 1;
  rep.replay = rec.record;
  RunSummary second = play(rep);
  EXPECT_EQ(first.result, "won");
  EXPECT_EQ(second.result, first.result);
  EXPECT_EQ(second.frames, first.frames);
  EXPECT_EQ(second.score, first.score);
  EXPECT_EQ(second.stateHash, first.stateHash);
}

TEST_F(EndToEnd, TheSavedLevelPicksTheSceneAtTheFirstStart) {
  // Saved level 7 plays build index 2 and shows level number 8.
  Options o;
  o.level = 7;
  o.maxFrames = 30;
  RunSummary s = play(o);
  EXPECT_EQ(s.scene, 2);
  EXPECT_EQ(s.level, 7);
  EXPECT_EQ(s.result, "unfinished");
}

TEST_F(EndToEnd, FiveWinsWithNextCycleTheScenesBackToTheFirst) {
  Options o;
  o.autoplay = "careful";
  o.levels = 6;  // levels 1-5, then the sixth is scene 0 again
  RunSummary s = play(o);
  EXPECT_EQ(s.levelsWon, 6);
  EXPECT_EQ(s.scenesLoaded, (std::vector<int>{0, 0, 1, 2, 3, 4, 0}));  // the first start reloads scene 0
  EXPECT_EQ(s.level, 5);
  engine::SettingsStore store(dir / "settings.json");
  EXPECT_EQ(store.getInt("Level"), 5);
}

TEST_F(EndToEnd, CoinsFromATreasureBoxAreKeptInTheStore) {
  Options o;
  o.autoplay = "careful";
  RunSummary won = play(o);  // level 1 has a treasure box
  EXPECT_EQ(won.coins, 500);
  Options again;
  again.maxFrames = 5;  // the next start reads the coins back
  RunSummary next = play(again);
  EXPECT_EQ(next.coins, 500);
}

TEST_F(EndToEnd, EveryFrameAfterTheFirstRunsAtTheCrowdsRateAcrossSceneLoads) {
  // The crowds set 44 frames a second; a level scene must not put its own rate back on a load.
  Options o;
  o.autoplay = "careful";
  o.levels = 2;
  RunSummary s = play(o);
  ASSERT_EQ(s.levelsWon, 2);
  ASSERT_EQ(s.scenesLoaded.size(), 3u);
  EXPECT_NEAR(s.gameSeconds, static_cast<double>(s.frames - 1) / 44.0, 1e-6);
}

TEST_F(EndToEnd, WithoutAFrameLimitARunStopsAtTenMinutesOfGameTime) {
  Options o;  // nobody taps: the level never ends by itself
  RunSummary s = play(o);
  EXPECT_EQ(s.result, "unfinished");
  EXPECT_GE(s.gameSeconds, 600.0);
  EXPECT_LT(s.gameSeconds, 600.0 + 1.0 / 44);
}

// A later level that does not load ends the run as a failure naming the file: never a win panel
// that sits until the time limit and a summary that says all went well.
TEST_F(EndToEnd, ABrokenLaterLevelEndsTheRunWithItsFileNamed) {
  const std::filesystem::path assets = dir / "assets";
  std::filesystem::copy(engine::paths::dataPath(), assets, std::filesystem::copy_options::recursive);
  const std::filesystem::path level3 = assets / "scenes" / "level2.json";
  const auto size = std::filesystem::file_size(level3);
  std::filesystem::resize_file(level3, size / 2);  // cut in half
  Options o;
  o.headless = true;
  o.json = true;
  o.autoplay = "careful";
  o.levels = 3;
  o.dataDir = (dir / "data").string();
  o.assetsDir = assets.string();
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int code = run(o);
  const std::string console = ::testing::internal::GetCapturedStderr();
  const std::string printed = ::testing::internal::GetCapturedStdout();
  engine::paths::setDataPath({});
  EXPECT_EQ(code, 2);
  EXPECT_NE(console.find("cannot go on: the scene " + level3.string() + " could not be loaded: line "), std::string::npos)
      << console;
  EXPECT_EQ(printed.find("\"levels_won\""), std::string::npos) << "no summary of success: " << printed;
}
