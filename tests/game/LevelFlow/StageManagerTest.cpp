// The level controller: the stage rule, the finish and fail panels, the count-up, the saved level
// and the scene it picks, the first start and the stage skip.

#include <limits>
#include <string>
#include <vector>

#include "LevelFixture.h"

namespace leveltest {
namespace {

// The tests here build levels with the fixture, run a frame so that the manager and the rig have
// started, and then drive the StageManager with death reports, stage skips or a request for the
// next level. The kill helper shrinks a crowd's list around its report, because the stage rule
// turns on how many members are still listed. Results are read from the manager, the rig, the
// panel labels and the settings file. Whatever appears on a timer is reached by running frames. A
// saved level has to be stored before the scene starts, since the labels are built from it.
class StageManagerTest : public LevelTest {};

// Crowds report as the crowd code does: a grid crowd reports while the dying member is still
// listed, then drops it; a moving formation reports once, after emptying its list.
void kill(CharacterSpawner& crowd, bool formation) {
  // Taken before the list changes: the formation branch empties the list and still has to name
  // this member in its report.
  engine::Ref<skyfist::Character> dying = crowd.characters.back();
  if (formation) {
    // A formation of 4 loses three members here without a word, and the fourth death alone reaches
    // the manager.
    if (crowd.characters.size() > 1) {
      crowd.characters.pop_back();  // dead members of a formation go unreported until the last
      return;
    }
    crowd.characters.clear();
    manager().OnCharacterDied(dying.get());
  } else {
    // The report comes before the pop, so for a crowd of 3 the manager finds 3, 2 and then 1
    // listed. Popping first would show it an empty list on the last death and a list of one a
    // death too early.
    manager().OnCharacterDied(dying.get());
    crowd.characters.pop_back();
  }
}

// One row of the stage rule: a level shape, a string of deaths and the expected outcome. The dead
// counts are reports received, not members lost, so "rrrr" on a formation of 4 expects 1.
struct StageRuleCase {
  const char* name;
  LevelShape shape;
  std::string deaths;  // 'r' or 'b' per death, in order, all in stage 0
  int stageIndex;      // after all deaths
  bool failed;
  int deadReds, deadBlues;
};

TEST_F(StageManagerTest, StageRuleAdvancesOnTheLastRedAndFailsOnTheLastBlue) {
  const CrowdShape grid3{3, false};
  const CrowdShape ring4{4, true};
  const StageRuleCase cases[] = {
      {"grid red of 3: two deaths keep the stage", {2, grid3, grid3}, "rr", 0, false, 2, 0},
      {"grid red of 3: the third death advances", {2, grid3, grid3}, "rrr", 1, false, 3, 0},
      {"grid blue of 3: the third death fails", {2, grid3, grid3}, "bbb", 0, true, 0, 3},
      {"red formation: one report advances and counts once", {2, ring4, grid3}, "rrrr", 1, false, 1, 0},
      {"blue formation: one report fails and counts once", {2, grid3, ring4}, "bbbb", 0, true, 0, 1},
      {"both crowds short: the stage advances, no fail", {2, {1, false}, {1, false}}, "r", 1, false, 1, 0},
  };
  for (const StageRuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the whole test, so each row has to clear the statics itself before it
    // builds a new level.
    resetStatics();
    engine::Engine eng;
    buildLevel(eng.activeScene(), c.shape);
    eng.frame();
    StageManager& m = manager();
    for (char d : c.deaths) {
      // Stays on stage 0 even after the manager has moved on, as the deaths of a row all belong to
      // that stage.
      const skyfist::Stage& s = m.stages[0];
      if (d == 'r') kill(*s.redSpawner, c.shape.red.formation);
      else kill(*s.blueSpawner, c.shape.blue.formation);
    }
    EXPECT_EQ(m.stageIndex, c.stageIndex);
    // The win flag is also set by a fail, so it means that the level is over and not that the
    // player won.
    EXPECT_EQ(m.win, c.failed);
    EXPECT_EQ(m.fail->activeSelf(), c.failed);
    EXPECT_EQ(m.deadRedCount(), c.deadReds);
    EXPECT_EQ(m.deadBlueCount(), c.deadBlues);
    // The rig moves one waypoint per advance, so after a fail it is still at 0.
    EXPECT_EQ(skyfist::PlayerController::instance->currentWaypoint, c.stageIndex);
    EXPECT_EQ(m.stages[1].redDir->isActive, c.stageIndex == 1);
    EXPECT_EQ(m.stages[1].blueDir->isActive, c.stageIndex == 1);
  }
}

TEST_F(StageManagerTest, TwoStagesStartTheNextGroupsThenFinishAndShowTheLateScenery) {
  engine::Engine eng;
  // One red per stage lets a single death end it, while three blues keep the fail rule out of
  // play.
  buildLevel(eng.activeScene(), {2, {1, false}, {3, false}});
  eng.runFrames(70);  // past the 1 s hide of the late scenery
  StageManager& m = manager();
  EXPECT_FALSE(m.lastSatage->activeSelf());

  kill(*m.stages[0].redSpawner, false);
  EXPECT_EQ(m.stageIndex, 1);
  EXPECT_TRUE(m.stages[1].redDir->isActive);
  EXPECT_TRUE(m.stages[1].blueDir->isActive);
  EXPECT_FALSE(m.win);

  kill(*m.stages[1].redSpawner, false);
  // The index now equals the number of stages, one past the last valid entry, so nothing may use
  // it to read a stage from here on.
  EXPECT_EQ(m.stageIndex, 2);
  EXPECT_TRUE(m.win);
  EXPECT_TRUE(m.lastSatage->activeSelf());
  EXPECT_TRUE(m.WinCharactersParent->activeSelf());
  EXPECT_TRUE(skyfist::Cloud::instance->move);
  EXPECT_TRUE(skyfist::PlayerController::Finish);
  // The finish itself leaves the panel hidden; it follows ten seconds later.
  EXPECT_FALSE(m.winUI->activeSelf());

  // A hand still falling after the finish: counted, nothing else (and no read past the stages).
  skyfist::Character& straggler = *m.stages[1].blueSpawner->characters.back();
  m.OnCharacterDied(&straggler);
  EXPECT_EQ(m.deadBlueCount(), 1);
  EXPECT_EQ(m.stageIndex, 2);
}

TEST_F(StageManagerTest, WinPanelAfterTenSecondsCountsKillsUpOnePerFrame) {
  // Stored before the engine exists so that the manager starts with it. The value counts from 0
  // and the label from 1, hence "LEVEL 7" below.
  save("Level", 6);
  engine::Engine eng;
  buildLevel(eng.activeScene(), {1, {3, false}, {3, false}});
  eng.frame();
  StageManager& m = manager();
  // One blue of three is too few to fail the level, but gives the two counters different totals, 1
  // and 3.
  kill(*m.stages[0].blueSpawner, false);
  for (int i = 0; i < 3; ++i) kill(*m.stages[0].redSpawner, false);
  ASSERT_TRUE(m.win);

  const float finishedAt = engine::Time::time();
  while (!m.winUI->activeSelf() && engine::Time::time() < 20) eng.frame();
  // Time advances in whole frames, so the panel may open up to a frame away from the exact ten
  // seconds.
  EXPECT_NEAR(engine::Time::time() - finishedAt, 10, engine::Time::deltaTime());
  EXPECT_EQ(textOf(eng, "Level_Completed_Count"), "LEVEL 7\n COMPLETED ");
  // Each pair is read before the next frame runs, so the first one shows the texts of the very
  // frame that opened the panel, already at 1.
  std::vector<std::pair<std::string, std::string>> shown;
  for (int i = 0; i < 4; ++i) {
    shown.emplace_back(m.redCountText->text, m.blueCountText->text);
    eng.frame();
  }
  // Red climbs 1, 2, 3 and stays there; blue reaches its total of 1 at once and must not run past
  // it.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Red  1X", "Blue 1X"}, {"Red  2X", "Blue 1X"}, {"Red  3X", "Blue 1X"}, {"Red  3X", "Blue 1X"}};
  EXPECT_EQ(shown, expected);
}

TEST_F(StageManagerTest, CountUpWithNoDeathsKeepsTheSceneTexts) {
  engine::Engine eng;
  buildLevel(eng.activeScene(), {1, {1, false}, {3, false}});
  eng.frame();
  // The red crowd has one member listed, which is enough for the stage rule to finish the level
  // even though the report names nobody.
  manager().OnCharacterDied(nullptr);  // a report of a member already gone: not counted
  ASSERT_TRUE(manager().win);
  while (engine::Time::time() < 10.5f) eng.frame();
  EXPECT_TRUE(manager().winUI->activeSelf());
  EXPECT_EQ(manager().deadRedCount(), 0);
  // With a total of 0 there is nothing to count up, so the label is left as the scene set it and
  // does not turn into "Red  0X".
  EXPECT_EQ(manager().redCountText->text, "scene red");
  EXPECT_EQ(manager().blueCountText->text, "scene blue");
}

TEST_F(StageManagerTest, FailPanelShowsTheLevelNumberAndFailed) {
  engine::Engine eng;
  buildLevel(eng.activeScene(), {1, {3, false}, {1, false}});
  eng.frame();
  kill(*manager().stages[0].blueSpawner, false);
  EXPECT_TRUE(manager().fail->activeSelf());
  // Nothing is saved in this test, so the level is 0 and the label reads 1. Unlike the win panel,
  // this one is up without another frame.
  EXPECT_EQ(textOf(eng, "level_failed_count"), "LEVEL 1\n  Failed");
}

TEST_F(StageManagerTest, SavedLevelPicksTheLabelAndTheScenesOfThisAndTheNextLevel) {
  struct Case {
    int saved;
    long long label;
    int scene, next, nextScene;
  };
  // Above 2^24 a level is no longer a whole float; the last storable level is played again.
  constexpr int kMax = std::numeric_limits<int>::max();
  // The scene is the level modulo the five build indices: 7 gives 2 and the next level, 8, gives
  // 3. The largest int cannot grow, so it stays and picks scene 2 again, while its label is one
  // higher and needs a long long.
  for (const Case c : {Case{0, 1, 0, 1, 1}, Case{4, 5, 4, 5, 0}, Case{7, 8, 2, 8, 3},
                       Case{16777217, 16777218, 2, 16777218, 3}, Case{kMax, 2147483648LL, 2, kMax, 2}}) {
    SCOPED_TRACE(c.saved);
    resetStatics();
    save("Level", c.saved);
    EXPECT_EQ(skyfist::sceneOfLevel(skyfist::savedLevel()), c.scene);
    engine::Engine eng;
    useBuildList(eng, {});
    ASSERT_TRUE(eng.loadSceneNow(c.scene));
    eng.frame();
    EXPECT_EQ(textOf(eng, "Level Text"), "Level " + std::to_string(c.label));

    manager().NextLevel();
    eng.frame();
    EXPECT_EQ(onDevice("Level"), c.next);  // saved at once, not at exit
    EXPECT_EQ(eng.activeScene().buildIndex(), c.nextScene);
  }
}

TEST_F(StageManagerTest, FirstStartInitialisesTheClientsAndReloadsTheSavedLevelOnce) {
  // The fixture turns the first start off for the other tests, so it is switched on here before
  // the scene loads.
  StageManager::firstEnter = true;
  engine::Engine eng;
  useBuildList(eng, {});
  ASSERT_TRUE(eng.loadSceneNow(0));
  // Read after the test's own load, so that the difference below is only the reload made by the
  // first start.
  const int loadsBefore = eng.sceneLoads();
  // Several frames, so that a reload that repeated itself would show up in the count.
  eng.runFrames(5);

  EXPECT_EQ(eng.sceneLoads(), loadsBefore + 1);
  EXPECT_EQ(eng.activeScene().buildIndex(), 0);
  EXPECT_FALSE(StageManager::firstEnter);
  EXPECT_EQ(textOf(eng, "Level Text"), "Level 1");
  EXPECT_EQ(engine::AnalyticsClient::initializeCount(), 1);
  // An assertion that stops the test, because the options are dereferenced on the next line.
  ASSERT_EQ(engine::SocialClient::initializeCount(), 1);
  const engine::SocialOptions& o = *engine::SocialClient::options();
  EXPECT_EQ(o.appId, engine::SocialClient::configuredAppId());
  EXPECT_EQ(o.locale, "en_US");
  EXPECT_TRUE(o.clientToken.empty());
  EXPECT_TRUE(o.cookie && o.logging && o.status && o.frictionlessRequests);
  EXPECT_FALSE(o.parseMarkup);
  EXPECT_FALSE(o.onHide || o.onInitComplete);

  manager().RestartLevel();
  eng.runFrames(2);
  EXPECT_EQ(engine::SocialClient::initializeCount(), 1);
}

TEST_F(StageManagerTest, BuildIndexOneStartsTheFirstGroupsAtOnce) {
  engine::Engine eng;
  useBuildList(eng, {});
  ASSERT_TRUE(eng.loadSceneNow(1));
  // One frame is far short of the 0.8 s after which the rig starts the first crowds, so groups
  // active now were started by the manager.
  eng.frame();
  EXPECT_TRUE(manager().stages[0].redDir->isActive);
  EXPECT_TRUE(manager().stages[0].blueDir->isActive);
  EXPECT_FALSE(manager().stages[1].redDir->isActive);
}

TEST_F(StageManagerTest, SkipMovesOneStageAndStopsAtTheLast) {
  LevelShape shape{3, {3, false}, {3, false}};
  shape.punchController = true;
  engine::Engine eng;
  useBuildList(eng, shape);
  ASSERT_TRUE(eng.loadSceneNow(4));
  // Past the hide of the late scenery after 1 s; otherwise the check after the first skip would
  // pass without the skip showing anything.
  eng.runFrames(70);
  StageManager& m = manager();
  ASSERT_FALSE(m.lastSatage->activeSelf());

  m.IncrementLevel();
  EXPECT_EQ(m.stageIndex, 1);
  EXPECT_EQ(skyfist::PlayerController::instance->currentWaypoint, 1);
  EXPECT_TRUE(m.stages[1].redDir->isActive && m.stages[1].blueDir->isActive);
  EXPECT_TRUE(m.lastSatage->activeSelf());  // build index 4 shows the late scenery on a skip
  // Each skip that moves a stage multiplies the reach by 1.33, from 10 to 13.3 here.
  EXPECT_NEAR(skyfist::PounchManager::instance->range, 13.3f, 1e-4f);

  m.IncrementLevel();
  EXPECT_EQ(m.stageIndex, 2);
  EXPECT_FALSE(m.win);  // a skip never finishes

  m.IncrementLevel();  // no stage left: nothing changes
  EXPECT_EQ(m.stageIndex, 2);
  EXPECT_EQ(skyfist::PlayerController::instance->currentWaypoint, 2);
  // Two skips counted, about 17.69. A third widening would give about 23.53, so the refused skip
  // left the reach alone as well.
  EXPECT_NEAR(skyfist::PounchManager::instance->range, 10 * 1.33f * 1.33f, 1e-4f);
}

}  // namespace
}  // namespace leveltest
