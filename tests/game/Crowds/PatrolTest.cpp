// How crowd groups move: the patrol between their side's markers, and the swing.

#include <gtest/gtest.h>

#include <cmath>

#include "CrowdFixture.h"
#include "engine/physics/PhysicsWorld.h"

using namespace crowdtest;

namespace {

void expectNear(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

struct PatrolTest : CrowdFixture, ::testing::Test {
  // The node's name decides which side and which end a marker stands for, so the spelling passed
  // in matters.
  Collider& marker(const std::string& name, Vec3 at) {
    SceneNode& n = scene().createNode(name);
    n.setPosition(at);
    return n.addComponent<BoxCollider>();
  }
};

TEST_F(PatrolTest, RedGroupWithSpeedTwoMovesOneUnitAlongItsRightInHalfASecond) {
  CharacterSpawner& s = crowd("Red", false, 2, {1, 0, 1});
  SceneNode& group = *s.node().parent();
  // Turning +x by 90 degrees about y gives -z, the direction of travel expected below.
  group.setEulerAngles({0, 90, 0});  // right is -z
  group.getComponent<Direction>()->speed = 2;
  eng.frame();  // the crowd starts: 44 frames a second from here
  // Taken after the first frame, so that only the 22 timed frames count: 22/44 s at speed 2 is 1
  // unit.
  const Vec3 from = group.position();
  eng.runFrames(22);
  EXPECT_NEAR(Time::time(), 0.5f, 1e-5f);
  expectNear(group.position(), from + Vec3{0, 0, -1});
}

TEST_F(PatrolTest, GroupTurnsAtItsEndMarkerThroughItsSensor) {
  PhysicsWorld::get();
  CharacterSpawner& s = crowd("Red", false, 3);
  Direction& dir = group(s);
  dir.speed = 2;
  dir.startAngle = 0;
  dir.returnAngle = 180;
  // The sensor is a child of the group and so travels with it; its trigger contacts are what reach
  // the group as marker contacts.
  SceneNode& sensor = scene().createNode("Sensor", &dir.node());
  sensor.addComponent<BoxCollider>().setIsTrigger(true);
  sensor.addComponent<DirectionTrigger>();
  // Contact begins one unit before a marker's centre, so at speed 2 this one is met at x = 1,
  // after 0.5 s.
  marker("Red End", {2, 0, 0});      // met at 0.5 s: within the first 2 s, lost
  // Met at x = 4.5 after 2.25 s, when the time limit has passed, so only its side can keep the
  // group from turning.
  marker("Blue End", {5.5f, 0, 0});  // the other side's marker: passed by
  marker("Red End", {8, 0, 0});      // met at 3.5 s: the turn

  int frames = 0;
  // The frame limit, about 9 seconds of play, ends the loop if the turn never comes; the assertion
  // after it then fails.
  while (!dir.isReturning() && frames < 400) {
    eng.frame();
    ++frames;
  }
  ASSERT_TRUE(dir.isReturning());
  // This lower bound rules out a turn caused by either of the two nearer markers.
  EXPECT_GT(Time::realtimeSinceStartup(), 3.4f);
  EXPECT_NEAR(dir.node().position().x, 7, 0.1f);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(sameHeading(member(s, k).localEulerAngles().y, 180));
  const float x = dir.node().position().x;
  eng.runFrames(11);
  // 11 frames are 0.25 s, which at speed 2 gives half a unit back towards the start.
  EXPECT_NEAR(dir.node().position().x, x - 0.5f, 1e-3f);  // back along -right at 2 units/s
}

TEST_F(PatrolTest, MarkersTurnOnlyTheirOwnSideAndOnlyAfterTwoSeconds) {
  CharacterSpawner& red = crowd("Red", false, 1);
  CharacterSpawner& blue = crowd("Blue", true, 1);
  for (CharacterSpawner* s : {&red, &blue}) {
    // Inactive groups stay where they are. The contacts are delivered by direct calls below, so it
    // does not matter that all markers share one position.
    group(*s).isActive = false;
    group(*s).startAngle = 10;
    group(*s).returnAngle = 190;
  }
  Collider& redEnd = marker("Red End", {});
  Collider& redStart = marker("Red Start", {});
  Collider& blueEnd = marker("Blue End", {});
  Collider& blueStart = marker("Blue Start", {});
  Collider& other = marker("Tree", {});

  eng.frame();
  group(red).OnMarkerContact(redEnd);
  EXPECT_FALSE(group(red).isReturning());  // real time 0: too early
  // 95 frames of 1/44 s give about 2.16 s, just past the limit.
  eng.runFrames(95);
  ASSERT_GE(Time::realtimeSinceStartup(), 2.0f);

  // The steps build on each other: each crowd keeps its state from one row to the next, so their
  // order matters. Red ignores blue's end while going out and blue's start while returning, and
  // turns only at its own two markers.
  struct Step {
    CharacterSpawner* crowd;
    Collider* marker;
    bool returning;
  } steps[] = {
      {&red, &blueEnd, false},  {&red, &other, false},   {&red, &redEnd, true},   {&red, &blueStart, true},
      {&red, &redStart, false}, {&blue, &redEnd, false}, {&blue, &blueEnd, true}, {&blue, &blueStart, false},
  };
  for (const Step& step : steps) {
    Direction& dir = group(*step.crowd);
    SCOPED_TRACE(dir.node().name() + " meets " + step.marker->node().name());
    dir.OnMarkerContact(*step.marker);
    EXPECT_EQ(dir.isReturning(), step.returning);
    // Going out shows startAngle and returning shows returnAngle. The first two rows expect 10
    // before any turn has happened.
    EXPECT_TRUE(sameHeading(member(*step.crowd, 0).localEulerAngles().y, step.returning ? 190 : 10));
  }
}

TEST_F(PatrolTest, SwingAtGameTimeZeroSitsNearlyTwoUnitsOutWithAHeadingJustAboveMinus90) {
  CharacterSpawner& red = crowd("Red Swing", false, 2, {4, 0, 4});
  CharacterSpawner& blue = crowd("Blue Swing", true, 2, {4, 0, 4});
  for (CharacterSpawner* s : {&red, &blue}) {
    s->isCircular2 = true;
    // One segment of two matches the two members, 180 degrees apart on the ring.
    s->size = {2, 0};
    s->segmentCount = 1;
    s->alignment = 180;
    Direction& dir = group(*s);
    dir.isCircular2 = true;
    dir.speed = 1;
    dir.moveRange = 2;
    dir.node().setEulerAngles({0, 90, 0});  // right is -z
  }
  eng.frame();
  ASSERT_EQ(Time::time(), 0.0f);

  // 1.57 is slightly less than a quarter turn in radians, so the sine stays just above -1.
  const float sw = std::sin(-1.57f);  // red; blue has the opposite sign
  ASSERT_GT(sw, -1.0f);
  // The last factor turns radians into degrees, giving about -89.95.
  const float expected = sw * 1.57f * 57.29578f;
  EXPECT_GT(expected, -90.0f);
  EXPECT_LT(expected, -89.9f);
  for (CharacterSpawner* s : {&red, &blue}) {
    const bool isBlue = s == &blue;
    SCOPED_TRACE(isBlue ? "blue" : "red");
    const SceneNode& g = group(*s).node();
    // The sides swing to opposite ends of the right axis: red's -1 x 2 along -z ends at z = 6,
    // blue's at z = 2.
    expectNear(g.position(), Vec3{4, 0, 4} + Vec3{0, 0, -1} * ((isBlue ? -sw : sw) * 2));
    EXPECT_NEAR(g.position().z, isBlue ? 2 : 6, 1e-3f);
    // The heading is the same for both sides although their offsets are opposite, and it is shared
    // by members on opposite points of the ring.
    EXPECT_TRUE(sameHeading(member(*s, 0).eulerAngles().y, expected));
    EXPECT_TRUE(sameHeading(member(*s, 1).eulerAngles().y, expected));
  }
}

}  // namespace
