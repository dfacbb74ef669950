// Raycasts: layer masks, maximum distance, triggers, normals, texture coordinates, and seeing
// transform changes made since the last step.

#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"

using namespace engine;
using namespace physicstest;

namespace {

struct RaycastTest : PhysicsFixture, ::testing::Test {
  RaycastHit hit;
  bool down(Vec3 from, float maxDistance = kInfiniteDistance, LayerMask mask = kDefaultRaycastLayers,
            QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
    hit = {};
    return Physics::raycast(from, {0, -1, 0}, hit, maxDistance, mask, q);
  }
};

TEST_F(RaycastTest, LayerMasks) {
  floor(11);
  struct Case {
    LayerMask mask;
    bool hits;
  };
  const Case cases[] = {
      {layerBit(11), true},
      {kAllLayers, true},
      {kDefaultRaycastLayers, true},
      {~layerBit(11), false},
      {layerBit(0) | layerBit(12), false},
      {0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(down({0, 10, 0}, 500, c.mask), c.hits) << std::hex << c.mask;
}

TEST_F(RaycastTest, IgnoreRaycastLayerIsSkippedByDefaultOnly) {
  floor(0);
  auto& shield = box("Shield", {0, 5, 0}, {2, 1, 2});
  shield.node().setLayer(kIgnoreRaycastLayer);
  ASSERT_TRUE(down({0, 10, 0}));
  EXPECT_EQ(hit.node->name(), "Floor");
  ASSERT_TRUE(down({0, 10, 0}, kInfiniteDistance, kAllLayers));
  EXPECT_EQ(hit.node->name(), "Shield");
}

TEST_F(RaycastTest, MaximumDistanceAndHitFields) {
  floor();
  ASSERT_TRUE(down({3, 10, -2}));
  EXPECT_NEAR(hit.distance, 10.0f, 1e-4f);
  EXPECT_NEAR(hit.point.x, 3.0f, 1e-4f);
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
  EXPECT_NEAR(hit.point.z, -2.0f, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
  EXPECT_EQ(hit.collider, hit.node->getComponent<Collider>());
  EXPECT_FALSE(down({3, 10, -2}, 9.9f));
  EXPECT_TRUE(down({3, 10, -2}, 10.1f));
  EXPECT_FALSE(down({3, 10, -2}, 0));
  EXPECT_FALSE(down({3, 10, -2}, -1));
  EXPECT_FALSE(down({3, 10, -2}, std::nanf("")));
  EXPECT_FALSE(Physics::raycast({0, 10, 0}, {0, 0, 0}));  // no direction
  EXPECT_FALSE(Physics::raycast({0, 10, 0}, {0, 1, 0}));  // away from everything
  // A long direction vector is normalised: the distance is in world units.
  EXPECT_TRUE(Physics::raycast(Ray({0, 4, 0}, {0, -7, 0}), hit));
  EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
}

TEST_F(RaycastTest, TriggerHandling) {
  floor();
  box("Zone", {0, 5, 0}, {2, 2, 2}, true);
  struct Case {
    bool global;
    QueryTriggerInteraction q;
    const char* first;
  };
  const Case cases[] = {
      {true, QueryTriggerInteraction::UseGlobal, "Zone"},
      {false, QueryTriggerInteraction::UseGlobal, "Floor"},
      {true, QueryTriggerInteraction::Ignore, "Floor"},
      {false, QueryTriggerInteraction::Collide, "Zone"},
  };
  for (const Case& c : cases) {
    Physics::queriesHitTriggers = c.global;
    ASSERT_TRUE(down({0, 10, 0}, kInfiniteDistance, kAllLayers, c.q));
    EXPECT_EQ(hit.node->name(), c.first) << c.global << int(c.q);
  }
  Physics::queriesHitTriggers = true;
}

TEST_F(RaycastTest, SlopeNormalDecidesTheSixtyDegreeRule) {
  // A ground plane tilted about x by a given angle: the normal's y is its cosine.
  for (float degrees : {0.0f, 30.0f, 59.5f, 60.0f, 61.0f}) {
    PhysicsFixture f;
    auto& ramp = f.floor();
    ramp.node().setEulerAngles({degrees, 0, 0});
    RaycastHit h;
    ASSERT_TRUE(Physics::raycast({0, 10, 0.1f}, {0, -1, 0}, h)) << degrees;
    EXPECT_NEAR(h.normal.y, std::cos(degrees * 3.14159265f / 180), 1e-5f) << degrees;
    EXPECT_EQ(h.normal.y >= 0.5f - 1e-6f, degrees <= 60.0f) << degrees;
  }
  // A box's face gives the same answer.
  PhysicsFixture f;
  auto& slab = f.box("Slab", {}, {10, 1, 10});
  slab.node().setEulerAngles({60, 0, 0});
  RaycastHit h;
  ASSERT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}, h));
  EXPECT_NEAR(h.normal.y, 0.5f, 1e-4f);
}

TEST_F(RaycastTest, TextureCoordinatesOnMeshColliders) {
  // A quad at z = 5 facing the ray, scaled and turned, and a plane below.
  auto& quad = node("Quad", {1, 2, 5}).addComponent<MeshCollider>();
  quad.setSize({2, 4});
  quad.node().setLocalScale({1.5f, 1, 1});  // 3 x 4 in the world
  struct Case {
    Vec3 from;
    Vec2 uv;
  };
  const Case cases[] = {
      {{1, 2, 0}, {0.5f, 0.5f}},
      {{1 - 0.75f, 2 + 1, 0}, {0.25f, 0.75f}},
      {{1 + 1.5f - 0.03f, 2 - 2 + 0.04f, 0}, {0.99f, 0.01f}},
  };
  for (const Case& c : cases) {
    RaycastHit h;
    ASSERT_TRUE(Physics::raycast(c.from, {0, 0, 1}, h));
    EXPECT_NEAR(h.textureCoord.x, c.uv.x, 1e-3f);
    EXPECT_NEAR(h.textureCoord.y, c.uv.y, 1e-3f);
    EXPECT_NEAR(h.normal.z, -1.0f, 1e-5f);  // faces the ray
  }
  auto& plane = floor();
  plane.node().setEulerAngles({0, 90, 0});  // u now runs along -z
  ASSERT_TRUE(down({0, 10, 0}));
  EXPECT_NEAR(hit.textureCoord.x, 0.5f, 1e-4f);
  EXPECT_NEAR(hit.textureCoord.y, 0.5f, 1e-4f);
  ASSERT_TRUE(down({0, 10, -10}));
  EXPECT_NEAR(hit.textureCoord.x, 0.75f, 1e-4f);
  EXPECT_NEAR(hit.textureCoord.y, 0.5f, 1e-4f);
  // Other shapes have no texture coordinates.
  box("Crate", {10, 1, 10}, {1, 1, 1});
  ASSERT_TRUE(down({10, 10, 10}));
  EXPECT_EQ(hit.textureCoord, (Vec2{0, 0}));
}

TEST_F(RaycastTest, SeesMovesAndReparentingMadeSinceTheLastStep) {
  floor();
  auto& crate = box("Crate", {0, 1, 0}, {1, 1, 1});
  steps(1);
  // Moved by code: the very next ray sees it, with no step in between.
  crate.node().setPosition({5, 1, 0});
  ASSERT_TRUE(down({5, 10, 0}));
  EXPECT_EQ(hit.node->name(), "Crate");
  ASSERT_TRUE(down({0, 10, 0}));
  EXPECT_EQ(hit.node->name(), "Floor");
  // Re-parented under a moved parent, and the parent moved again.
  SceneNode& rig = node("Rig", {-8, 0, 0});
  crate.node().setParent(&rig, false);  // local (5, 1, 0) under the rig: world (-3, 1, 0)
  ASSERT_TRUE(down({-3, 10, 0}));
  EXPECT_EQ(hit.node->name(), "Crate");
  rig.setPosition({-8, 0, 8});
  ASSERT_TRUE(down({-3, 10, 8}));
  EXPECT_EQ(hit.node->name(), "Crate");
  EXPECT_NEAR(hit.point.y, 1.5f, 1e-4f);
  // A new layer is seen too.
  crate.node().setLayer(5);
  ASSERT_TRUE(down({-3, 10, 8}, kInfiniteDistance, ~layerBit(5)));
  EXPECT_EQ(hit.node->name(), "Floor");
}

TEST_F(RaycastTest, OverlapSphereFindsTouchingColliders) {
  auto& a = box("A", {0, 0, 0}, {1, 1, 1});
  auto& b = sphere("B", {1.4f, 0, 0}, 0.5f, true);
  box("Far", {5, 0, 0}, {1, 1, 1});
  auto found = Physics::overlapSphere({0.7f, 0, 0}, 0.3f);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0], &a);
  EXPECT_EQ(found[1], &b);
  EXPECT_EQ(Physics::overlapSphere({0.7f, 0, 0}, 0.3f, kAllLayers, QueryTriggerInteraction::Ignore).size(), 1u);
}

}  // namespace
