// Which taps punch, with which hand, and how the hands move.

#include <cmath>

#include "engine/records/TapFeedback.h"

#include "PunchFixture.h"

namespace punchtest {
namespace {

/// The hand has left the controller's node for a punch.
bool punching(const PounchManager& pm, bool rightHand) {
  const SceneNode& hand = rightHand ? *pm.rightHand : *pm.leftHand;
  return pm.state(rightHand) == State::moving && hand.parent() == nullptr;
}
bool idleAtHome(const PounchManager& pm, bool rightHand) {
  const SceneNode& hand = rightHand ? *pm.rightHand : *pm.leftHand;
  return pm.state(rightHand) == State::idle && hand.parent() == &pm.node();
}

TEST(PunchRule, TheNearerHandPunchesAndTiesGoToTheLeft) {
  struct Case {
    const char* name;
    float x;  // tap on the floor at (x, 0, 2)
    bool right;
  } cases[] = {{"nearer right", 3, true}, {"nearer left", -3, false}, {"tie", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PunchScene s;
    s.eng.frame();
    const Vec3 tap{c.x, 0, 2};
    if (c.x == 0) {  // a tie needs the two distances equal to the bit
      const Vec3 p = s.floorHitUnder(tap).point;
      ASSERT_EQ(engine::distance(s.pm->rightHand->position(), p), engine::distance(s.pm->leftHand->position(), p));
    }
    s.tapAt(tap);
    EXPECT_TRUE(punching(*s.pm, c.right));
    EXPECT_TRUE(idleAtHome(*s.pm, !c.right));
  }
}

// Every refused tap also says why, at the point tapped, for the player to see.
TEST(PunchRule, RefusedTapsLeaveBothHandsIdle) {
  enum Block { none, rigMoving, levelOver };
  using engine::TapOutcome;
  struct Case {
    const char* name;
    Block block;
    Vec3 tap;
    TapOutcome why;
  } cases[] = {
      {"rig travelling", rigMoving, {2, 0, 2}, TapOutcome::Travelling},
      {"level over", levelOver, {2, 0, 2}, TapOutcome::LevelOver},
      {"misses the floor", none, {2, 30, 60}, TapOutcome::MissedFloor},
      {"out of range", none, {0, 0, 10.5f}, TapOutcome::OutOfReach},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PunchScene s;
    s.rig->moving = c.block == rigMoving;
    s.level->win = c.block == levelOver;
    s.eng.frame();
    s.tapAt(c.tap);
    EXPECT_TRUE(idleAtHome(*s.pm, true));
    EXPECT_TRUE(idleAtHome(*s.pm, false));
    const engine::TapRecord& said = engine::TapFeedback::latest();
    EXPECT_EQ(said.outcome, c.why);
    EXPECT_EQ(said.frame, s.eng.time().frameCount);
    EXPECT_NEAR(said.screen.x, PunchScene::screenOf(c.tap).x, 1e-3f);
    EXPECT_NEAR(said.screen.y, PunchScene::screenOf(c.tap).y, 1e-3f);
  }
}

TEST(PunchRule, AnAcceptedTapSaysWhereTheFistComesDownAndABusyHandSaysSo) {
  PunchScene s;
  s.eng.frame();
  const Vec3 tap{3, 0, 2};
  s.tapAt(tap);
  ASSERT_TRUE(punching(*s.pm, true));
  EXPECT_EQ(engine::TapFeedback::latest().outcome, engine::TapOutcome::Accepted);
  const Vec3 landing = engine::TapFeedback::latest().landing;
  EXPECT_LT(engine::distance(landing, s.floorHitUnder(tap).point), 1e-4f);

  s.tapAt(tap);  // the same hand, still on its way
  EXPECT_EQ(engine::TapFeedback::latest().outcome, engine::TapOutcome::HandBusy);
  Vec3 centre;
  float radius = 0;
  ASSERT_TRUE(engine::TapFeedback::reach(centre, radius)) << "the reach is given every frame";
  EXPECT_EQ(radius, s.pm->range);
  EXPECT_EQ(centre, s.pm->node().position());
}

TEST(PunchRule, ATapExactlyAtRangeIsAccepted) {
  PunchScene s;
  s.pm->idleSpeed = 0;  // a still world: the ray's precision depends on the world's extent
  s.eng.runFrames(3);   // and the world settles over its first steps
  const Vec3 tap{-2, 0, 6};
  const float d = engine::distance(s.pm->node().position(), s.floorHitUnder(tap).point);

  s.pm->range = std::nextafter(d, 0.0f);
  s.tapAt(tap);
  EXPECT_TRUE(idleAtHome(*s.pm, false)) << "just beyond range";

  s.pm->range = d;
  s.tapAt(tap);
  EXPECT_TRUE(punching(*s.pm, false)) << "exactly at range";
}

// The physics reports no slope's normal y as exactly 0.5, so the threshold is pinned between
// the nearest reported values on either side of it.
TEST(PunchRule, ASurfaceSteeperThanSixtyDegreesIsRefused) {
  enum Pick { asTurned, nearestAbove, nearestBelow };
  struct Case {
    const char* name;
    float upY;
    Pick pick;
    bool accepted;
  } cases[] = {
      {"0.5, nearest from above", 0.5f, nearestAbove, true},
      {"0.5, nearest from below", 0.5f, nearestBelow, false},
      {"0.49", 0.49f, asTurned, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PunchScene s;
    s.pm->idleSpeed = 0;
    const Vec3 tap{3, 1, 3};
    SceneNode& slope = s.addSlope(tap, c.upY);
    s.eng.runFrames(3);
    const float reported = c.pick == asTurned ? s.floorHitUnder(tap).normal.y
                                              : s.tiltSlopeNear(slope, tap, c.upY, c.pick == nearestAbove);
    ASSERT_NEAR(reported, c.upY, c.pick == asTurned ? 1e-4f : 3e-7f);
    s.tapAt(tap);
    EXPECT_EQ(punching(*s.pm, true), c.accepted) << "normal y " << reported;
    EXPECT_TRUE(idleAtHome(*s.pm, false)) << "the other hand is never tried";
  }
}

TEST(PunchRule, ABusyNearerHandRefusesTheTapAndTheOtherHandIsNotTried) {
  PunchScene s;
  s.eng.frame();
  s.tapAt({3, 0, 2});
  ASSERT_TRUE(punching(*s.pm, true));
  s.pm->Hit(true);  // on its way home now
  s.eng.frame();
  ASSERT_EQ(s.pm->state(true), State::returning);

  s.tapAt({3, 0, 2});
  EXPECT_EQ(s.pm->state(true), State::returning);
  EXPECT_TRUE(idleAtHome(*s.pm, false));

  s.tapAt({-3, 0, 2});  // nearer to the left hand
  EXPECT_TRUE(punching(*s.pm, false));
}

TEST(HandMotion, APunchRisesAboveTheTapThenFallsOntoIt) {
  PunchScene s;
  s.eng.frame();
  const Vec3 tap{-2, 0, 3};
  const Vec3 hit = s.floorHitUnder(tap).point;
  SceneNode& hand = *s.pm->leftHand;
  s.tapAt(tap);
  // The up point is taken from the hand's height on the tap frame, before it stepped.
  const float upY = hand.position().y + s.pm->idleHeight * 5;
  const Vec3 target{hit.x, hit.y + s.pm->idleHeight, hit.z};

  float highest = hand.position().y;
  ASSERT_TRUE(s.runUntil([&] {
    highest = std::max(highest, hand.position().y);
    return engine::distance(hand.position(), target) < 1e-4f;
  }));
  EXPECT_LT(highest, upY + 0.05f);
  EXPECT_GT(highest, upY - 0.6f) << "turns down within a tenth of the left hand's distance";
  s.eng.runFrames(5);
  EXPECT_EQ(s.pm->state(false), State::moving) << "waits at the target until a contact ends the punch";
  EXPECT_LT(engine::distance(hand.position(), target), 1e-4f);
}

TEST(HandMotion, AnIdleHandBobsOnlyInHeight) {
  PunchScene s;
  s.eng.runFrames(30);
  for (int i = 0; i < 3; ++i) {
    s.eng.frame();
    const Vec3 local = s.pm->rightHand->localPosition();
    const float y = kRightHandHome.y + std::sin(engine::Time::time() * s.pm->idleSpeed) * s.pm->idleHeight;
    EXPECT_NEAR(local.y, y, 1e-5f);
    EXPECT_EQ(local.x, kRightHandHome.x);
    EXPECT_EQ(local.z, kRightHandHome.z);
  }
}

TEST(HandMotion, TheEditorDrawsTheRangeAroundTheControllersNode) {
  PunchScene s;
  s.pm->node().setPosition({1, 2, 3});
  engine::Gizmos gizmos;
  gizmos.drawScene(s.scene());
  ASSERT_EQ(gizmos.shapes().size(), 1u);
  EXPECT_EQ(gizmos.shapes()[0].radius, s.pm->range);
  EXPECT_EQ(gizmos.shapes()[0].center, (Vec3{1, 2, 3}));
}

}  // namespace
}  // namespace punchtest
