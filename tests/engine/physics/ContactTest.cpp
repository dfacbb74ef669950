// Contact hooks: once per overlap, to both nodes, in a fixed order, and what happens when a
// collider leaves the world.

#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace physicstest;
using Lines = std::vector<std::string>;

namespace {

struct ContactTest : PhysicsFixture, ::testing::Test {};

TEST_F(ContactTest, TriggerEntersAndExitsOncePerOverlapOnBothNodes) {
  auto& hand = sphere("Hand", {-3, 1, 0}, 0.5f, true);
  kinematic(hand);
  auto& guy = capsule("Guy", {0, 1, 0});
  auto& handLog = log(hand);
  auto& guyLog = log(guy);

  // Two passes through the capsule, 0.25 per step.
  for (int pass = 0; pass < 2; ++pass) {
    for (float x = -3; x <= 3; x += 0.25f) {
      hand.node().setPosition({x, 1, 0});
      steps(1);
    }
  }
  EXPECT_EQ(handLog.lines, (Lines{"enter Guy", "exit Guy", "enter Guy", "exit Guy"}));
  EXPECT_EQ(guyLog.lines, (Lines{"enter Hand", "exit Hand", "enter Hand", "exit Hand"}));
  EXPECT_EQ(world.touchingPairCount(), 0);
}

TEST_F(ContactTest, MovingKinematicTriggerMeetsRestingCapsuleOnTheStepItArrives) {
  auto& guy = capsule("Guy", {5, 1, 0});  // radius 0.5: its surface is at x = 4.5
  auto& hand = sphere("Hand", {0, 1, 0}, 0.5f, true);
  kinematic(hand);
  auto& guyLog = log(guy);
  steps(1);
  for (int i = 1; i <= 6; ++i) {
    hand.node().setPosition({float(i), 1, 0});  // reaches x = 4 (touching) on step 4
    steps(1);
    EXPECT_EQ(guyLog.lines.size(), i >= 4 ? 1u : 0u) << "step " << i;
  }
}

TEST_F(ContactTest, ExactTouchCountsOnlyAtZeroDistance) {
  // Spheres of radius 0.5: centres 1.0 apart touch, 1.01 apart do not (within Bullet's margin).
  auto& a = sphere("A", {0, 0, 0}, 0.5f, true);
  kinematic(a);
  auto& b = sphere("B", {1.01f, 0, 0}, 0.5f);
  auto& bLog = log(b);
  steps(2);
  EXPECT_TRUE(bLog.lines.empty());
  b.node().setPosition({0.99f, 0, 0});
  steps(1);
  EXPECT_EQ(bLog.lines, (Lines{"enter A"}));
}

TEST_F(ContactTest, EventsGoExitsFirstThenEntersInAscendingPairOrder) {
  Lines order;
  auto& t = box("T", {0, 0, 0}, {1, 1, 1}, true);
  kinematic(t);
  auto& b1 = box("B1", {0.5f, 0, 0}, {1, 1, 1});
  auto& b2 = box("B2", {20, 0, 0}, {1, 1, 1});
  auto& b3 = box("B3", {-0.5f, 0, 0}, {1, 1, 1});
  for (Collider* c : {static_cast<Collider*>(&t), static_cast<Collider*>(&b1), static_cast<Collider*>(&b2),
                      static_cast<Collider*>(&b3)})
    log(*c).shared = &order;
  steps(1);
  EXPECT_EQ(order, (Lines{"T: enter B1", "B1: enter T", "T: enter B3", "B3: enter T"}));

  // Leave B1 and B3, meet B2 in one step.
  order.clear();
  t.node().setPosition({20, 0, 0});
  steps(1);
  EXPECT_EQ(order, (Lines{"T: exit B1", "B1: exit T", "T: exit B3", "B3: exit T", "T: enter B2", "B2: enter T"}));
}

TEST_F(ContactTest, TwoPlainStaticCollidersNeverMeet) {
  auto& a = box("A", {0, 0, 0}, {1, 1, 1});
  auto& b = box("B", {0.5f, 0, 0}, {1, 1, 1});
  auto& aLog = log(a);
  log(b);
  steps(3);
  b.node().setPosition({0.2f, 0, 0});
  steps(1);
  EXPECT_TRUE(aLog.lines.empty());
}

TEST_F(ContactTest, StaticTriggerMovedByCodeMeetsStaticCollider) {
  // A sensor without a rigid body, moved by its parent (a patrolling group), meets a marker.
  SceneNode& group = node("Group", {0, 0, 0});
  SceneNode& sensorNode = node("Sensor", {0, 0, 0}, &group);
  auto& sensor = sensorNode.addComponent<BoxCollider>();
  sensor.setIsTrigger(true);
  auto& marker = box("Marker", {5, 0, 0}, {1, 1, 1});
  auto& markerLog = log(marker);
  steps(2);
  group.setPosition({4.5f, 0, 0});
  steps(1);
  EXPECT_EQ(markerLog.lines, (Lines{"enter Sensor"}));
  group.setPosition({0, 0, 0});
  steps(1);
  EXPECT_EQ(markerLog.lines, (Lines{"enter Sensor", "exit Sensor"}));
}

TEST_F(ContactTest, DynamicBodyLandingSendsCollisionEnterWithUpwardNormal) {
  floor();
  auto& crate = box("Crate", {0, 2, 0}, {1, 1, 1});
  crate.node().addComponent<Rigidbody>();
  auto& crateLog = log(crate);
  steps(120);
  EXPECT_EQ(crateLog.lines, (Lines{"hit Floor"}));
  EXPECT_NEAR(crateLog.lastCollision.normal.y, 1.0f, 1e-3f);
  EXPECT_EQ(crateLog.lastCollision.node->name(), "Floor");
  EXPECT_GT(crateLog.lastCollision.relativeVelocity.y, 0.0f);  // the floor comes up at the crate
  EXPECT_NEAR(crate.node().position().y, 0.5f, 0.02f);
}

TEST_F(ContactTest, ABodyComingToRestTouchesOnceUntilItLeaves) {
  // A ball or a crate falls and comes to rest: one enter for each thing it rests on or in, and no
  // exit while it rests, though the solver opens and closes a hair's gap under a resting ball
  // step after step. Lifted away, it gets one exit each.
  enum Floor { Plane, Box, TriggerFloor, TriggerSlab };
  struct Case {
    const char* what;
    float radius;  // 0: a crate of 1 x 1 x 1
    float dropFrom;
    Floor floor;
  };
  const Case cases[] = {
      {"ball on a plane", 0.25f, 2, Plane},
      {"small ball on a box", 0.1f, 1, Box},
      {"ball on a trigger floor over a box", 0.25f, 4, TriggerFloor},
      {"small ball in a trigger slab", 0.1f, 2, TriggerSlab},
      {"crate on a box", 0, 2, Box},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhysicsFixture f;
    if (c.floor == Plane) f.floor();
    else f.box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    if (c.floor == TriggerFloor) f.box("Zone", {0, -0.5f, 0}, {40, 1, 40}, true);  // its top is the floor's
    if (c.floor == TriggerSlab) f.box("Zone", {0, 0.05f, 0}, {6, 0.1f, 6}, true);
    const Vec3 at{0.3f, c.dropFrom, -0.2f};
    Collider& body = c.radius > 0 ? static_cast<Collider&>(f.sphere("Body", at, c.radius))
                                  : static_cast<Collider&>(f.box("Body", at, {1, 1, 1}));
    Rigidbody& rb = body.node().addComponent<Rigidbody>();
    auto& bodyLog = log(body);
    f.eng.runFrames(600);  // ten seconds, most of them at rest
    const bool zone = c.floor == TriggerFloor || c.floor == TriggerSlab;
    Lines touched = bodyLog.lines;
    std::sort(touched.begin(), touched.end());
    EXPECT_EQ(touched, zone ? (Lines{"enter Zone", "hit Floor"}) : (Lines{"hit Floor"}));
    rb.setIsKinematic(true);
    body.node().setPosition({0.3f, 5, -0.2f});
    f.eng.runFrames(3);
    Lines left(bodyLog.lines.begin() + static_cast<std::ptrdiff_t>(touched.size()), bodyLog.lines.end());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, zone ? (Lines{"exit Zone", "leave Floor"}) : (Lines{"leave Floor"}));
  }
}

// What a collider's departure sends, by how it leaves.
TEST_F(ContactTest, DepartingColliderLeavesRaysAtOnceAndSendsExitsNextStepUnlessDestroyed) {
  struct Case {
    const char* how;
    void (*leave)(BoxCollider&);
    bool exitSent;
  };
  const Case cases[] = {
      {"deactivate node", [](BoxCollider& c) { c.node().setActive(false); }, true},
      {"disable collider", [](BoxCollider& c) { c.setEnabled(false); }, true},
      {"destroy collider now", [](BoxCollider& c) { Objects::destroyImmediate(c); }, false},
      {"destroy node now", [](BoxCollider& c) { Objects::destroyImmediate(c.node()); }, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.how);
    PhysicsFixture f;
    auto& hand = f.sphere("Hand", {0, 0, 0}, 0.5f, true);
    kinematic(hand);
    auto& guy = f.box("Guy", {0, 0, 0}, {1, 1, 1});
    auto& handLog = log(hand);
    f.steps(1);
    ASSERT_EQ(handLog.lines, (Lines{"enter Guy"}));
    ASSERT_TRUE(Physics::raycast({0, 5, 0}, {0, -1, 0}, kInfiniteDistance, kAllLayers, QueryTriggerInteraction::Ignore));

    k.leave(guy);
    EXPECT_FALSE(Physics::raycast({0, 5, 0}, {0, -1, 0}, kInfiniteDistance, kAllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(handLog.lines.size(), 1u);  // nothing within the call
    f.steps(1);
    EXPECT_EQ(handLog.lines, (k.exitSent ? Lines{"enter Guy", "exit Guy"} : Lines{"enter Guy"}));
    f.steps(2);
    EXPECT_EQ(handLog.lines.size(), k.exitSent ? 2u : 1u);
    EXPECT_EQ(f.world.touchingPairCount(), 0);
  }
}

TEST_F(ContactTest, ColliderBackBeforeTheNextStepKeepsItsContact) {
  auto& hand = sphere("Hand", {0, 0, 0}, 0.5f, true);
  kinematic(hand);
  auto& guy = box("Guy", {0, 0, 0}, {1, 1, 1});
  auto& handLog = log(hand);
  steps(1);
  guy.node().setActive(false);
  guy.node().setActive(true);
  guy.setSize({1.2f, 1.2f, 1.2f});  // a rebuild does not end the contact either
  steps(2);
  EXPECT_EQ(handLog.lines, (Lines{"enter Guy"}));
}

TEST_F(ContactTest, HooksMayDestroyWhatTheyTouch) {
  // The first receiver destroys the other node; the second side must not be told with a dead collider.
  struct Destroyer : SceneComponent {
    void onTriggerEnter(Collider& other) override { Objects::destroyImmediate(other.node()); }
  };
  auto& hand = sphere("Hand", {0, 0, 0}, 0.5f, true);
  kinematic(hand);
  hand.node().addComponent<Destroyer>();
  auto& a = box("A", {0.3f, 0, 0}, {1, 1, 1});
  auto& b = box("B", {-0.3f, 0, 0}, {1, 1, 1});
  auto& bLog = log(b);
  (void)a;
  steps(3);
  EXPECT_EQ(world.colliderCount(), 1);
  EXPECT_TRUE(bLog.lines.empty());  // B was destroyed by the hand's hook before its own turn
}

TEST_F(ContactTest, EngineFrameRunsThePhysicsStepAfterTheFixedHooks) {
  struct Mover : SceneComponent {
    void fixedUpdate() override { node().translate({1, 0, 0}, Space::World); }
  };
  auto& hand = sphere("Hand", {0, 0, 0}, 0.5f, true);
  kinematic(hand);
  hand.node().addComponent<Mover>();
  auto& guyLog = log(box("Guy", {3, 0, 0}, {1, 1, 1}));
  // Fixed steps of 0.02 s in frames of 1/60 s; the hand moves 1 per fixed step and meets the box
  // (surface at 2.5) on the fixed step that brings it to x = 2.
  int fixedSteps = 0;
  while (guyLog.lines.empty() && fixedSteps < 10) {
    eng.frame();
    fixedSteps = int(world.stepCount());
  }
  EXPECT_EQ(guyLog.lines, (Lines{"enter Hand"}));
  EXPECT_NEAR(hand.node().position().x, 2.0f, 1e-5f);
}

TEST_F(ContactTest, ExceptionInAContactHookIsLoggedAndOthersStillRun) {
  struct Thrower : SceneComponent {
    void onTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
  };
  CapturedLog captured;
  auto& hand = sphere("Hand", {0, 0, 0}, 0.5f, true);
  kinematic(hand);
  hand.node().addComponent<Thrower>();
  auto& handLog = log(hand);
  box("Guy", {0, 0, 0}, {1, 1, 1});
  steps(1);
  EXPECT_EQ(handLog.lines, (Lines{"enter Guy"}));
  EXPECT_TRUE(captured.contains("boom"));
}

}  // namespace
