// When a crowd tells the level about its deaths: a grid at every death, a moving crowd once.

#include <gtest/gtest.h>

#include "CrowdFixture.h"

using namespace crowdtest;

namespace {

struct ReportingTest : CrowdFixture, ::testing::Test {};

TEST_F(ReportingTest, GridReportsEveryDeathWhileTheDyingMemberIsStillListed) {
  CharacterSpawner& red = crowd("Red", false, 6);
  red.size = {2, 3};
  CharacterSpawner& blue = crowd("Blue", true, 6);
  StageManager& level = this->level(red, blue);
  eng.frame();

  const std::vector<Ref<Character>> members = red.characters;
  for (int death = 1; death <= 6; ++death) {
    SCOPED_TRACE(death);
    red.Remove(members[death - 1].get());
    EXPECT_EQ(level.deadRedCount(), death);
    EXPECT_EQ(red.characters.size(), 6u - death);
    // The rule advances when it sees fewer than 2 listed: only the sixth report (list size 1) does.
    EXPECT_EQ(level.stageIndex, death == 6 ? 1 : 0);
    eng.frame();
    EXPECT_FALSE(members[death - 1]);
  }
  EXPECT_TRUE(group(*level.stages[1].redSpawner).isActive);
}

TEST_F(ReportingTest, MovingCrowdOfTwelveReportsOnceAtItsLastDeath) {
  CharacterSpawner& red = crowd("Red Rings", false, 12);
  red.isCircular = true;
  red.size = {6, 0};
  red.segmentCount = 2;
  CharacterSpawner& blue = crowd("Blue", true, 6);
  StageManager& level = this->level(red, blue);
  eng.frame();

  Character* last = red.characters[11].get();
  for (int k = 0; k < 11; ++k) red.Remove(red.characters[k].get());
  eng.frame();  // the eleven are destroyed but stay listed; the rings keep placing the living one
  EXPECT_EQ(level.deadRedCount(), 0);
  ASSERT_EQ(red.characters.size(), 12u);
  EXPECT_FALSE(red.characters[0]);

  red.Remove(last);
  EXPECT_TRUE(red.characters.empty());
  EXPECT_EQ(level.deadRedCount(), 1);
  EXPECT_EQ(level.stageIndex, 1);
}

TEST_F(ReportingTest, SecondRemovalOfTheSameMemberInOneFrameIsNotASecondDeath) {
  CharacterSpawner& rings = crowd("Red Rings", false, 3);
  rings.isCircular1 = true;
  CharacterSpawner& grid = crowd("Blue", true, 4);
  StageManager& level = this->level(rings, grid);
  eng.frame();

  Character* a = grid.characters[0].get();
  grid.Remove(a);
  grid.Remove(a);  // two hand contacts on one member
  EXPECT_EQ(level.deadBlueCount(), 1);
  EXPECT_EQ(grid.characters.size(), 3u);

  Character* b = rings.characters[0].get();
  rings.Remove(b);
  rings.Remove(b);
  rings.Remove(rings.characters[1].get());
  EXPECT_EQ(level.deadRedCount(), 0);  // one member still alive: no report yet
  EXPECT_EQ(rings.characters.size(), 3u);
  rings.Remove(rings.characters[2].get());
  EXPECT_EQ(level.deadRedCount(), 1);
  EXPECT_EQ(level.stageIndex, 1);
}

}  // namespace
