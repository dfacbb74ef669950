// The edit-time builders: where they put the members, how they scale them, and rebuilding.

#include <gtest/gtest.h>

#include <cmath>

#include "CrowdFixture.h"

using namespace crowdtest;

namespace {

// Compared exactly, so a builder has to set these very floats as the local scale.
constexpr Vec3 kMemberScale{0.002599f, 0.00917f, 0.0026f};

struct BuilderTest : CrowdFixture, ::testing::Test {
  BuilderTest() : CrowdFixture(false) {}

  // Away from the origin, so a builder that ignored the spawner's own position would fail.
  const Vec3 P{2, 0.5f, -1};

  // Each call makes a new crowd node, so cases that run in one test do not share members.
  CharacterSpawner& spawner() {
    SceneNode& n = scene().createNode("Crowd");
    n.setPosition(P);
    CharacterSpawner& s = n.addComponent<CharacterSpawner>();
    s.memberTemplate = memberTemplate(false);
    s.memberTemplate->node().setEulerAngles({0, 45, 0});  // clones still get the identity rotation
    return s;
  }

  // Takes a world position. The test on w accepts both signs, since q and -q are the same
  // rotation; the template's 45 degree turn would give about 0.924.
  static void expectMember(const CharacterSpawner& s, int k, Vec3 at) {
    SCOPED_TRACE(k);
    const SceneNode& m = s.characters.at(k)->node();
    EXPECT_EQ(m.parent(), &s.node());
    EXPECT_NEAR(m.position().x, at.x, 1e-4f);
    EXPECT_NEAR(m.position().y, at.y, 1e-4f);
    EXPECT_NEAR(m.position().z, at.z, 1e-4f);
    EXPECT_EQ(m.localScale(), kMemberScale);
    EXPECT_NEAR(std::fabs(m.rotation().w), 1.0f, 1e-6f);
  }
};

TEST_F(BuilderTest, GridsColumnByColumn) {
  struct Case {
    const char* name;
    void (CharacterSpawner::*build)();
    float shear;  // x offset per row
  } cases[] = {{"square", &CharacterSpawner::CreateSquare, 0}, {"skewed", &CharacterSpawner::Create, 2.0f / 4}};
  // Members are numbered column by column, k = i * 2 + j. The last one, i = 2 and j = 1, is member
  // 5 at x offset 4 in the square and 4.5 when skewed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CharacterSpawner& s = spawner();
    s.size = {3, 2};
    s.alignment = 2;
    s.skew = 4;
    (s.*c.build)();
    ASSERT_EQ(s.characters.size(), 6u);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 2; ++j) expectMember(s, i * 2 + j, P + Vec3{2.0f * i + c.shear * j, 0, 2.0f * j});
  }
}

// Four positions lie 90 degrees apart, starting at z and turning towards x, with two rings at
// radius 1 and 2. The index is position * 2 + ring, so member 7 is at 270 degrees on the outer
// ring.
TEST_F(BuilderTest, RingsPositionByPosition) {
  CharacterSpawner& s = spawner();
  s.size = {4, 0};
  s.alignment = 90;
  s.segmentCount = 2;
  s.radius = 1;
  s.segmentDist = 1;
  s.CreateCircular();
  ASSERT_EQ(s.characters.size(), 8u);
  expectMember(s, 0, P + Vec3{0, 0, 1});   // position 0, ring 0
  expectMember(s, 1, P + Vec3{0, 0, 2});   // position 0, ring 1
  expectMember(s, 2, P + Vec3{1, 0, 0});   // position 1, ring 0
  expectMember(s, 7, P + Vec3{-2, 0, 0});  // position 3, ring 1
}

TEST_F(BuilderTest, RebuildingReplacesTheOldMembersAndClearEmptiesTheCrowd) {
  CharacterSpawner& s = spawner();
  s.size = {2, 2};
  s.CreateSquare();
  const Ref<Character> old = s.characters[0];
  s.size = {3, 1};
  s.CreateSquare();
  EXPECT_FALSE(old);  // destroyed at once, not at the end of a frame
  EXPECT_EQ(s.characters.size(), 3u);
  // Three, not seven: the four old nodes must leave the parent as well as the list.
  EXPECT_EQ(s.node().childCount(), 3);
  s.Clear();
  EXPECT_TRUE(s.characters.empty());
  EXPECT_EQ(s.node().childCount(), 0);
}

}  // namespace
