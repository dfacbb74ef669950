// Rigid bodies, the character controller, bad collider input and scene-file fields.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneFile.h"

using namespace engine;
using namespace physicstest;

namespace {

// GoogleTest builds a new object for each test, so each starts with its own engine and world from
// PhysicsFixture. That base is listed first and is therefore set up before ::testing::Test and
// torn down after it.
struct BodyTest : PhysicsFixture, ::testing::Test {};

TEST_F(BodyTest, KinematicBodySwitchedToDynamicFallsAndTakesItsPush) {
  floor();
  auto& piece = box("Piece", {0, 5, 0}, {0.5f, 0.5f, 0.5f});
  auto& rb = kinematic(piece);
  steps(30);
  EXPECT_EQ(piece.node().position(), (Vec3{0, 5, 0}));  // kinematic: stays where code puts it
  rb.addForce({100, 0, 0});                             // ignored while kinematic
  steps(1);
  EXPECT_EQ(piece.node().position(), (Vec3{0, 5, 0}));

  // Switch and push in the same frame, as a box that bursts open does.
  rb.setIsKinematic(false);
  rb.addForce({50, 0, 0});  // 50 N on 1 kg for one 0.02 s step: 1 m/s sideways
  steps(1);
  // The earlier 100 N push must have been dropped, not stored: together with this one it would
  // give 3 m/s.
  EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-3f);
  EXPECT_LT(rb.velocity().y, 0.0f);
  // Two seconds are enough: the 4.75 m drop takes about one, during which the sideways speed
  // carries the piece roughly a metre.
  steps(100);
  EXPECT_NEAR(piece.node().position().y, 0.25f, 0.03f);  // landed on the floor
  EXPECT_GT(piece.node().position().x, 0.5f);
}

TEST_F(BodyTest, GravitySwitchAndGlobalGravity) {
  auto& a = sphere("Floating", {0, 5, 0}, 0.5f);
  a.node().addComponent<Rigidbody>().setUseGravity(false);
  auto& b = sphere("Falling", {5, 5, 0}, 0.5f);
  b.node().addComponent<Rigidbody>();
  steps(50);  // one second
  EXPECT_EQ(a.node().position().y, 5.0f);
  // Free fall covers 4.905 m in one second. Stepping that updates velocity before position falls
  // about 0.1 further, which the tolerance allows for.
  EXPECT_NEAR(b.node().position().y, 5 - 0.5f * 9.81f, 0.15f);

  // Gravity is shared by all worlds and outlives this test, so it is put back at the end. The
  // checks in between use EXPECT, which carries on after a failure; an ASSERT would return before
  // the restore.
  const Vec3 saved = Physics::gravity;
  Physics::gravity = {0, 9.81f, 0};
  auto& rb = *b.node().getComponent<Rigidbody>();
  // After a second of falling the body moves down at almost 10 m/s, and one step of upward gravity
  // adds only about 0.2. Starting from rest lets a single step show the new direction.
  rb.setVelocity({});
  steps(1);
  EXPECT_GT(rb.velocity().y, 0.0f);
  Physics::gravity = saved;
}

TEST_F(BodyTest, ImpulseAndVelocityChangeAreInstant) {
  auto& s = sphere("S", {0, 0, 0}, 0.5f);
  auto& rb = s.node().addComponent<Rigidbody>();
  rb.setUseGravity(false);
  rb.setMass(2);
  // An impulse is divided by the mass, 4 / 2 = 2 m/s, while a velocity change ignores it and gives
  // the full 3 m/s.
  rb.addForce({4, 0, 0}, ForceMode::Impulse);
  rb.addForce({0, 0, 3}, ForceMode::VelocityChange);
  steps(1);
  EXPECT_NEAR(rb.velocity().x, 2.0f, 1e-4f);
  EXPECT_NEAR(rb.velocity().z, 3.0f, 1e-4f);
}

TEST_F(BodyTest, RestingBodiesFallAsleepAndAKinematicMoverWakesThem) {
  floor();
  auto& crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1});
  auto& rb = crate.node().addComponent<Rigidbody>();
  // The crate starts with its base on the floor, so the four seconds are for it to settle and fall
  // asleep, not to drop.
  steps(200);
  EXPECT_TRUE(rb.isSleeping());
  auto& pusher = box("Pusher", {-3, 0.5f, 0}, {1, 1, 1});
  kinematic(pusher);
  for (int i = 0; i < 60; ++i) {  // its face reaches the crate after 40 steps
    pusher.node().translate({0.05f, 0, 0}, Space::World);
    steps(1);
  }
  EXPECT_FALSE(rb.isSleeping());
  // The pusher's face ends at x = 0.5, one unit past where the crate's near face was. The check
  // asks for much less than that full push.
  EXPECT_GT(crate.node().position().x, 0.2f);
}

TEST_F(BodyTest, ControllerSlidesAlongAWall) {
  floor();
  box("Wall", {2, 1, 0}, {1, 4, 20});  // face at x = 1.5
  // At 1.01 the capsule's foot hangs just above the floor, so the move should report the wall
  // alone and not the ground.
  auto& cc = node("Walker", {0, 1.01f, 0}).addComponent<CharacterController>();
  const std::uint8_t flags = cc.move({3, 0, 3});
  EXPECT_EQ(flags, kCollidedSides);
  const Vec3 p = cc.node().position();
  EXPECT_NEAR(p.x, 1.5f - 0.5f - CharacterController::kSkin, 2e-3f);
  EXPECT_NEAR(p.z, 3.0f, 0.05f);  // the along-wall part of the move is kept
  EXPECT_NEAR(p.y, 1.01f, 1e-4f);
  // Moving straight into the wall goes nowhere.
  cc.move({1, 0, 0});
  EXPECT_NEAR(cc.node().position().x, p.x, 2e-3f);
}

TEST_F(BodyTest, ControllerLandsOnGroundAndWalksUpGentleSlopes) {
  floor();
  auto& cc = node("Walker", {0, 3, 0}).addComponent<CharacterController>();
  EXPECT_EQ(cc.move({0, -5, 0}), kCollidedBelow);
  EXPECT_TRUE(cc.isGrounded());
  EXPECT_NEAR(cc.node().position().y, 1.0f + CharacterController::kSkin, 2e-3f);
  // Flags and grounding describe the latest move only. A purely sideways move does not press on
  // the floor, so the walker stops being grounded although it is still right above it; code that
  // relies on isGrounded must include a downward part in its moves.
  EXPECT_EQ(cc.move({1, 0, 0}), kCollidedNone);
  EXPECT_FALSE(cc.isGrounded());

  // A 20-degree ramp is walked up; a 70-degree one is a wall.
  for (float degrees : {20.0f, 70.0f}) {
    // Each slope gets its own world, so neither the flat floor nor an earlier walker can affect
    // the climb.
    PhysicsFixture f;
    auto& ramp = f.node("Ramp", {0, 0, 3}).addComponent<PlaneCollider>();
    ramp.node().setEulerAngles({-degrees, 0, 0});  // rises towards +z
    auto& w = f.node("Walker", {0, 1.2f, 0}).addComponent<CharacterController>();
    w.setHeight(2);
    for (int i = 0; i < 20; ++i) w.move({0, 0, 0.25f});
    // The capsule's foot meets the ramp near z = 3.5; at z = 5 the gentle ramp is 0.55 higher.
    const Vec3 end = w.node().position();
    // 45 merely tells the two cases apart; it is not the controller's slope limit.
    if (degrees < 45) {
      EXPECT_GT(end.z, 4.7f);  // walking up costs a little of the horizontal step
      EXPECT_GT(end.y, 1.6f);
    } else {
      EXPECT_LT(end.z, 3.6f);
      EXPECT_LT(end.y, 1.3f);
    }
  }
}

TEST_F(BodyTest, ControllerPassesThroughTriggersAndReportsThem) {
  auto& zone = box("Zone", {2, 1, 0}, {1, 2, 1}, true);
  auto& zoneLog = log(zone);
  auto& cc = node("Walker", {0, 1, 0}).addComponent<CharacterController>();
  cc.move({2, 0, 0});
  // The full distance is covered, ending at the zone's centre, so the trigger did not block the
  // move.
  EXPECT_NEAR(cc.node().position().x, 2.0f, 1e-4f);
  steps(1);
  // The walker has a controller but was given no Rigidbody, and the zone still hears of it.
  EXPECT_EQ(zoneLog.lines, (std::vector<std::string>{"enter Walker"}));
}

TEST_F(BodyTest, BadSizesAndTransformsAreReportedAndIgnored) {
  CapturedLog captured;
  floor();
  struct Case {
    const char* name;
    // The maker also receives the fixture because one case needs a second node to act as parent.
    void (*make)(PhysicsFixture&, SceneNode&);
  };
  const Case cases[] = {
      {"ZeroBox",
       [](PhysicsFixture&, SceneNode& n) {
         n.addComponent<BoxCollider>().setSize({1, 0, 1});
       }},
      {"NegativeSphere", [](PhysicsFixture&, SceneNode& n) { n.addComponent<SphereCollider>().setRadius(-1); }},
      {"FlatCapsule", [](PhysicsFixture&, SceneNode& n) { n.addComponent<CapsuleCollider>().setHeight(0); }},
      {"NaNQuad",
       [](PhysicsFixture&, SceneNode& n) {
         n.addComponent<MeshCollider>().setSize({std::nanf(""), 1});
       }},
      {"ZeroScale",
       [](PhysicsFixture&, SceneNode& n) {
         n.setLocalScale({0, 1, 1});
         n.addComponent<BoxCollider>();
       }},
      {"Overflow",
       [](PhysicsFixture& f, SceneNode& n) {
         // Each value is finite; the world position they make is not.
         SceneNode& huge = f.node("Huge");
         huge.setLocalScale({1e30f, 1e30f, 1e30f});
         n.setParent(&huge, false);
         // Scaled by the parent this becomes 1e60, far beyond the largest float, about 3.4e38, so
         // the world position is infinite.
         n.setLocalPosition({1e30f, 0, 0});
         n.addComponent<BoxCollider>();
       }},
  };
  for (const Case& c : cases) {
    SceneNode& n = node(c.name, {0, 2, 0});
    c.make(*this, n);
    log(*n.getComponent<Collider>());
  }
  steps(5);  // must not crash
  for (const Case& c : cases) {
    EXPECT_TRUE(captured.contains(std::string("'") + c.name + "'")) << c.name;
    EXPECT_FALSE(eng.activeScene().findAny(c.name)->getComponent<Collider>()->inWorld()) << c.name;
  }
  RaycastHit h;
  // The ray runs straight down through {0, 2, 0}, where the nodes were first placed, and must
  // reach the floor without meeting a rejected shape.
  ASSERT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}, h));
  EXPECT_EQ(h.node->name(), "Floor");
  // Reported once, not on every step.
  const int warnings = captured.count(LogLevel::Warning);
  steps(5);
  EXPECT_EQ(captured.count(LogLevel::Warning), warnings);

  // Fixed, the collider joins the world.
  auto& fixedBox = *eng.activeScene().findAny("ZeroBox")->getComponent<BoxCollider>();
  fixedBox.setSize({1, 1, 1});
  // No step runs between the new size and this ray, so the query itself must already see the
  // repaired box. Its top, at y = 2.5, lies above the floor and is hit first.
  ASSERT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}, h));
  EXPECT_EQ(h.node->name(), "ZeroBox");
}

TEST_F(BodyTest, SceneFileFieldsBuildTheShapes) {
  // Registered before loading, so that the component type names in the text can be matched to the
  // physics classes.
  registerPhysicsComponents();
  const char* text = R"({ "name": "S", "nodes": [
      { "id": 1, "name": "Crate", "position": [0, 0, 0], "layer": 11,
        "components": [ { "id": 2, "type": "BoxCollider", "fields": { "size": [4, 2, 4], "center": [0, 1, 0] } },
                        { "id": 3, "type": "Rigidbody", "fields": { "isKinematic": true, "mass": 3 } } ] },
      { "id": 4, "name": "Zone", "components": [ { "id": 5, "type": "SphereCollider",
        "fields": { "radius": 2, "isTrigger": true } } ] } ] })";
  scenefile::load(eng.activeScene(), scenefile::parse(text, "s.json"), "s.json");
  RaycastHit h;
  // At x = 1.9 the ray meets the crate only if the width of 4 was read, since the box then reaches
  // x = 2. The top is the centre's y of 1 plus half the height of 2. The mask also proves the
  // layer field and keeps the zone out.
  ASSERT_TRUE(Physics::raycast({1.9f, 10, 0}, {0, -1, 0}, h, kInfiniteDistance, layerBit(11)));
  EXPECT_NEAR(h.point.y, 2.0f, 1e-4f);
  auto* rb = eng.activeScene().findAny("Crate")->getComponent<Rigidbody>();
  EXPECT_TRUE(rb->isKinematic());
  EXPECT_EQ(rb->mass(), 3.0f);
  EXPECT_TRUE(eng.activeScene().findAny("Zone")->getComponent<Collider>()->isTrigger());
  const Json saved = scenefile::save(eng.activeScene());
  // The saved scene is searched as plain text, so the match depends on dump() writing no space
  // after the colon.
  EXPECT_NE(saved.dump().find("\"isKinematic\":true"), std::string::npos);
}

}  // namespace
