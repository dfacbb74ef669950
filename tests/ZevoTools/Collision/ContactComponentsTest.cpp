// The contact components: which contacts become events, the editor reset, and the range watch.

#include <gtest/gtest.h>

#include "ZevoTools/Collision/SphereCollisionDetection.h"
#include "ZevoTools/Events/CollisionEnterEvent.h"
#include "ZevoTools/Events/CollisionExitEvent.h"
#include "ZevoTools/Events/TrigerEnterEvent.h"
#include "ZevoTools/Events/TriggerExitEvent.h"
#include "engine/physics/PhysicsFixture.h"

using namespace engine;
using namespace physicstest;
using namespace ZevoTools::Events;

namespace {

// GoogleTest builds a new instance for each test, so `fired` starts at zero and the inherited
// physics world starts empty. Tests that loop over cases build a local PhysicsFixture instead,
// because one instance serves the whole loop.
struct ContactComponentsTest : PhysicsFixture, ::testing::Test {
  int fired = 0;
  void count(WiredEvent& e) {
    e.addListener([this] { ++fired; });
  }
};

TEST_F(ContactComponentsTest, TrigerEnterEventMatchesLayerOrTag) {
  struct Case {
    int layer;
    const char* tag;
    bool fires;
  };
  // One row per way of matching: layer 3 alone is enough, layer 4 with the wrong tag is not, and
  // layer 4 with the tag "Character" passes on the tag alone.
  const Case cases[] = {{3, "Untagged", true}, {4, "Untagged", false}, {4, "Character", true}};
  for (const Case& c : cases) {
    PhysicsFixture f;
    auto& zone = f.box("Zone", {0, 0, 0}, {1, 1, 1}, true);
    kinematic(zone);
    auto& ev = zone.node().addComponent<TrigerEnterEvent>();
    ev.Layer = layerBit(3);
    ev.targetTag = "Character";
    // Hides the fixture's counter, so each case counts from zero.
    int fired = 0;
    ev.Event.addListener([&] { ++fired; });
    auto& v = f.box("Visitor", {0.3f, 0, 0}, {1, 1, 1});
    // Layer and tag are set before the first step, so the overlap is already judged by them when
    // it is first found.
    v.node().setLayer(c.layer);
    v.node().setTag(c.tag);
    f.steps(3);
    // Three steps but one expected call: the event marks the start of an overlap, not each step it
    // lasts.
    EXPECT_EQ(fired, c.fires ? 1 : 0) << c.layer << " " << c.tag;
  }
}

TEST_F(ContactComponentsTest, ExitEventsFollowTheirMaskAndAnEmptyMaskNeverFires) {
  for (LayerMask mask : {layerBit(6), LayerMask{0}}) {
    PhysicsFixture f;
    auto& zone = f.box("Zone", {0, 0, 0}, {1, 1, 1}, true);
    kinematic(zone);
    auto& triggerExit = zone.node().addComponent<TriggerExitEvent>();
    triggerExit.layer = mask;
    auto& crate = f.box("Crate", {0, 3, 0}, {1, 1, 1});
    // Layer 6 is the bit the zone's mask holds in the first pass; in the second pass the mask is
    // empty and the same movement must stay silent.
    crate.node().setLayer(6);
    crate.node().addComponent<Rigidbody>();
    auto& collisionExit = crate.node().addComponent<CollisionExitEvent>();
    collisionExit.layer = mask;
    auto& ground = f.floor(6);
    ground.node().setPosition({0, -2, 0});
    int triggerExits = 0, collisionExits = 0;
    triggerExit.wiredEvent.addListener([&] { ++triggerExits; });
    collisionExit.wiredEvent.addListener([&] { ++collisionExits; });

    f.steps(150);                          // the crate falls through the zone onto the ground
    // The jump ends the ground contact at once. It lands well above the zone, and two steps are
    // too short to fall back into it, so the trigger count stays at one.
    crate.node().setPosition({0, 10, 0});  // and is lifted off it
    f.steps(2);
    EXPECT_EQ(triggerExits, mask ? 1 : 0);
    EXPECT_EQ(collisionExits, mask ? 1 : 0);
  }
}

TEST_F(ContactComponentsTest, CollisionEnterEventFiresForEveryContactWhateverTheLayer) {
  auto& crate = box("Crate", {0, 0.6f, 0}, {1, 1, 1});
  crate.node().addComponent<Rigidbody>();
  auto& ev = crate.node().addComponent<CollisionEnterEvent>();
  count(ev.Event);
  auto& ground = floor(17);
  auto& post = box("Post", {0.9f, 0.6f, 0}, {1, 1, 1});  // already touching the crate's side
  post.node().setLayer(kIgnoreRaycastLayer);
  (void)ground;
  steps(20);
  // One for the ground and one for the post; contacts that last through the 20 steps add nothing.
  EXPECT_EQ(fired, 2);
}

TEST_F(ContactComponentsTest, TrigerEnterEventResetMakesATriggerThatKeepsStill) {
  auto& node = this->node("Sensor");
  // Collider and body go on before the reset, which changes components it finds on the node, as
  // the bare node below shows.
  auto& col = node.addComponent<SphereCollider>();
  auto& rb = node.addComponent<Rigidbody>();
  auto& ev = node.addComponent<TrigerEnterEvent>();
  ev.reset();
  EXPECT_TRUE(col.isTrigger());
  EXPECT_TRUE(rb.isKinematic());
  EXPECT_FALSE(rb.useGravity());
  // Without a collider or a body, reset does nothing.
  this->node("Bare").addComponent<TrigerEnterEvent>().reset();
}

// A subclass that counts what it is told.
struct Watcher : ZevoTools::Collision::SphereCollisionDetection {
  int enters = 0, exits = 0;
  void watch(SceneNode* n) { target = n; }
  bool inRange() const { return isInRange; }
  void OnRangeEnter() override { ++enters; }
  void OnRangeExit() override { ++exits; }
};

TEST_F(ContactComponentsTest, SphereCollisionDetectionReportsOnlyChanges) {
  auto& w = node("Watcher").addComponent<Watcher>();
  SceneNode& t = node("Target", {5, 0, 0});
  w.watch(&t);
  struct Step {
    float x;
    int enters, exits;
  };
  // Counts are running totals. The range is 3 and its edge is outside: at 3 after 4 nothing
  // changes, 2.999 enters a second time, and going back to 3 exits again.
  const Step path[] = {{5, 0, 0}, {2, 1, 0}, {2.5f, 1, 0}, {4, 1, 1}, {3, 1, 1}, {2.999f, 2, 1}, {3, 2, 2}};
  for (const Step& s : path) {
    t.setPosition({s.x, 0, 0});
    eng.frame();
    EXPECT_EQ(w.enters, s.enters) << s.x;
    EXPECT_EQ(w.exits, s.exits) << s.x;
  }
}

TEST_F(ContactComponentsTest, SphereCollisionDetectionWithATargetInRangeAtOnceOrNone) {
  auto& w = node("Watcher").addComponent<Watcher>();
  auto& idle = node("Idle").addComponent<Watcher>();
  SceneNode& t = node("Target", {1, 0, 0});
  w.watch(&t);
  eng.frame();
  EXPECT_EQ(w.enters, 1);                  // already within range on the first frame
  EXPECT_EQ(idle.enters + idle.exits, 0);  // no target: nothing, ever
  // The watcher is not told to drop its target, so the exit has to come from its own check in the
  // following frames.
  Objects::destroy(t);
  eng.runFrames(2);
  EXPECT_EQ(w.exits, 1);  // a destroyed target has left the range
  EXPECT_FALSE(w.inRange());
}

}  // namespace
