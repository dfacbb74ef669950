// The camera rig: the waypoint glide and when it stops blocking taps, the first crowds' start and
// the camera's tilt at the finish.

#include <cmath>

#include "LevelFixture.h"

namespace leveltest {
namespace {

using skyfist::PlayerController;

class PlayerControllerTest : public LevelTest {};

TEST_F(PlayerControllerTest, WaypointIndexStopsAtTheLastWaypoint) {
  engine::Engine eng;
  buildLevel(eng.activeScene(), {2});  // three waypoints
  eng.frame();
  PlayerController& rig = *PlayerController::instance;
  int seen[3];
  for (int& s : seen) {
    rig.IncrementWaypoint();
    s = rig.currentWaypoint;
  }
  EXPECT_EQ(seen[0], 1);
  EXPECT_EQ(seen[1], 2);
  EXPECT_EQ(seen[2], 2);
  EXPECT_TRUE(rig.moving);
}

TEST_F(PlayerControllerTest, GlideClosesItsShareEachFrameAndStopsBlockingWithinAQuarter) {
  engine::Engine eng;
  buildLevel(eng.activeScene(), {2});
  eng.frame();
  PlayerController& rig = *PlayerController::instance;
  SceneNode& body = rig.node();
  const Vec3 next = rig.Waypoints[1]->position();
  rig.Waypoints[1]->setEulerAngles({0, 90, 0});
  body.setPosition(next - Vec3{0, 0, 8});  // 8 units from the next waypoint: dist 2
  rig.IncrementWaypoint();
  EXPECT_TRUE(rig.Wind->activeSelf());

  eng.frame();
  const float dt = engine::Time::deltaTime();
  EXPECT_NEAR(engine::distance(body.position(), next), 8 * (1 - 0.88f * dt), 1e-4f);
  EXPECT_NEAR(body.eulerAngles().y, 90 * dt, 1e-3f);  // turning by a share of frame time x 1

  float before = engine::distance(body.position(), next);
  int frames = 1;
  while (rig.moving && frames < 600) {
    before = engine::distance(body.position(), next);
    eng.frame();
    ++frames;
  }
  ASSERT_FALSE(rig.moving);
  EXPECT_GE(before, 2.0f);
  EXPECT_LT(engine::distance(body.position(), next), 2.0f);
  EXPECT_FALSE(rig.Wind->activeSelf());
  EXPECT_NEAR(frames * dt, 1.6f, 0.1f);  // about 1.6 s whatever the distance

  const float resting = engine::distance(body.position(), next);
  eng.frame();
  EXPECT_LT(engine::distance(body.position(), next), resting);  // keeps closing in after the stop
}

TEST_F(PlayerControllerTest, FirstCrowdsStartAfterPointEightSecondsOfRealTime) {
  engine::Engine eng;
  buildLevel(eng.activeScene(), {1});
  eng.frame();
  engine::Time::setTimeScale(0.5f);  // game time runs at half speed; the wait is in real time
  CharacterSpawner& first = *PlayerController::instance->spawner;
  CharacterSpawner& second = *PlayerController::instance->spawner1;
  Direction& firstGroup = *first.node().parent()->getComponent<Direction>();
  Direction& secondGroup = *second.node().parent()->getComponent<Direction>();

  while (engine::Time::unscaledTime() < 0.75f) eng.frame();
  EXPECT_FALSE(firstGroup.isActive);
  EXPECT_FALSE(secondGroup.isActive);
  while (engine::Time::unscaledTime() < 0.85f) eng.frame();
  EXPECT_TRUE(firstGroup.isActive);
  EXPECT_TRUE(secondGroup.isActive);
  EXPECT_EQ(first.characters[0]->getComponent<engine::Animator>()->triggerCount("Walk"), 1);
  EXPECT_EQ(first.characters[0]->getComponent<engine::Animator>()->playingState(), "Walk");
}

TEST_F(PlayerControllerTest, FinishTiltsTheCameraByTenFrameTimesSquaredPerFrame) {
  engine::EngineOptions options;
  options.targetFrameRate = 44;
  engine::Engine eng(options);
  buildLevel(eng.activeScene(), {1});
  eng.frame();  // start resets the flag
  PlayerController::Finish = true;
  SceneNode& camera = engine::Camera::main()->node();
  camera.setEulerAngles({40, 0, 0});
  eng.frame();
  const float share = (40 - camera.eulerAngles().x) / (40 - 15);
  EXPECT_NEAR(share, 10.0f / (44 * 44), 2e-4f);  // about 0.5 % of the remaining pitch
  EXPECT_NEAR(camera.eulerAngles().y, 0, 1e-3f);
}

}  // namespace
}  // namespace leveltest
