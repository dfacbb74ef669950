// The sync only visits what moved: these cases are where a world could miss a move.

#include <gtest/gtest.h>

#include "PhysicsFixture.h"

using namespace physicstest;

namespace {

struct SyncTest : PhysicsFixture, ::testing::Test {
  RaycastHit hit;
  bool down(PhysicsWorld& w, Vec3 from) {
    return w.raycast(from, {0, -1, 0}, &hit, kInfiniteDistance, kAllLayers, QueryTriggerInteraction::Collide);
  }
};

TEST_F(SyncTest, ChildOfADynamicBodyFollowsItsWriteBack) {
  floor();
  auto& body = box("Body", {0, 5, 0}, {1, 1, 1});
  body.node().addComponent<Rigidbody>();
  SceneNode& marker = node("Marker", {3, 5, 0}, &body.node());  // world (3, 5, 0), rides along
  marker.addComponent<BoxCollider>().setIsTrigger(true);
  steps(60);  // falls and comes to rest; nothing but the write-back moves nodes
  ASSERT_LT(body.node().position().y, 1.0f);
  ASSERT_TRUE(down(world, {3, 10, 0}));
  EXPECT_EQ(hit.node, &marker);
  EXPECT_NEAR(hit.point.y, marker.position().y + 0.5f, 1e-3f);
}

TEST_F(SyncTest, TwoWorldsEachSeeTheirOwnMoves) {
  auto& outerBox = box("Outer", {0, 1, 0}, {1, 1, 1});
  steps(1);
  {
    Engine inner;
    PhysicsWorld& innerWorld = PhysicsWorld::get();
    auto& innerBox = inner.activeScene().createNode("Inner").addComponent<BoxCollider>();
    innerWorld.fixedStep(0.02f);
    for (int round = 1; round <= 3; ++round) {
      // Each world syncs after the other moved things: neither may lose the other's moves.
      outerBox.node().setPosition({float(round) * 4, 1, 0});
      innerBox.node().setPosition({0, 1, float(round) * 4});
      innerWorld.fixedStep(0.02f);
      ASSERT_TRUE(down(world, {float(round) * 4, 10, 0})) << round;
      EXPECT_EQ(hit.node->name(), "Outer");
      innerBox.node().setPosition({0, 1, float(round) * 4 + 2});
      ASSERT_TRUE(down(innerWorld, {0, 10, float(round) * 4 + 2})) << round;
      EXPECT_EQ(hit.node->name(), "Inner");
    }
  }
  // The inner world is gone; the outer one keeps following moves.
  outerBox.node().setPosition({-6, 1, 0});
  ASSERT_TRUE(down(world, {-6, 10, 0}));
  EXPECT_EQ(hit.node->name(), "Outer");
}

TEST_F(SyncTest, MovedNodesFreedBeforeTheSyncAreSkipped) {
  auto& keep = box("Keep", {0, 1, 0}, {1, 1, 1});
  SceneNode& gone = node("Gone", {5, 1, 0});
  gone.addComponent<BoxCollider>();
  node("Child", {6, 1, 0}, &gone).addComponent<SphereCollider>();
  steps(1);
  gone.setPosition({5, 1, 5});  // listed as moved, then freed before anything syncs
  keep.node().setPosition({2, 1, 0});
  Objects::destroyImmediate(gone);
  Objects::emptyGraveyard();
  steps(1);
  ASSERT_TRUE(down(world, {2, 10, 0}));
  EXPECT_EQ(hit.node->name(), "Keep");
  EXPECT_FALSE(down(world, {5, 10, 5}));
  EXPECT_EQ(world.colliderCount(), 1);
}

}  // namespace
