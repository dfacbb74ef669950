/*
 * Tests mesh building, particles, animation poses and the reference screen through the numbers
 * they return, without drawing a picture. The mesh and screen tests run tables of cases, while the
 * record tests set up components in an engine of their own. No frames are run there: particles and
 * poses are asked for at chosen times, so each expectation depends on the time passed in. The last
 * screen test also reads the shared engine::Screen, which it resets when done.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/loop/Engine.h"
#include "engine/records/Animator.h"
#include "engine/records/ParticleEffect.h"
#include "render/Meshes.h"
#include "render/Particles.h"
#include "render/Poses.h"
#include "render/ScreenSpace.h"

namespace render {
namespace {

using engine::MeshShape;
using engine::Vec3;

TEST(Meshes, EveryTriangleFacesOutwardAndNormalsAreUnit) {
  for (MeshShape shape : {MeshShape::Box, MeshShape::Sphere, MeshShape::Capsule, MeshShape::Cylinder, MeshShape::Plane,
                          MeshShape::Quad}) {
    MeshData m = buildMesh(shape);
    ASSERT_FALSE(m.indices.empty());
    // Whole triples only, since the loop below reads three indices at a step.
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (const MeshVertex& v : m.vertices) EXPECT_NEAR(v.normal.magnitude(), 1, 1e-4);
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      ASSERT_LT(m.indices[i + 2], m.vertices.size());
      const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                       &c = m.vertices[m.indices[i + 2]];
      // The cross product points to the side from which a, b, c run counter-clockwise, and its
      // length is twice the triangle's area. Near zero length its direction is only rounding
      // noise, so such triangles are skipped.
      Vec3 face = cross(b.position - a.position, c.position - a.position);
      if (face.magnitude() < 1e-7f) continue;  // the poles' slivers
      Vec3 n = a.normal + b.normal + c.normal;
      // One winding for every front face: the renderer culls by it.
      EXPECT_GT(dot(face, n), 0) << "shape " << static_cast<int>(shape) << " triangle " << i / 3;
    }
  }
  EXPECT_TRUE(buildMesh(MeshShape::None).indices.empty());
}

TEST(Meshes, ShapesMatchTheCollidersDefaultSizes) {
  struct Case {
    MeshShape shape;
    Vec3 extent;
  } cases[] = {{MeshShape::Box, {0.5f, 0.5f, 0.5f}},  {MeshShape::Sphere, {0.5f, 0.5f, 0.5f}},
               {MeshShape::Capsule, {0.5f, 1, 0.5f}}, {MeshShape::Cylinder, {0.5f, 1, 0.5f}},
               {MeshShape::Plane, {0.5f, 0, 0.5f}},   {MeshShape::Quad, {0.5f, 0.5f, 0}}};
  for (const Case& c : cases) {
    // Largest distance from the origin on each axis, so the table holds half sizes: a capsule with
    // y = 1 is 2 units tall.
    Vec3 hi{};
    for (const MeshVertex& v : buildMesh(c.shape).vertices)
      hi = {std::max(hi.x, std::abs(v.position.x)), std::max(hi.y, std::abs(v.position.y)),
            std::max(hi.z, std::abs(v.position.z))};
    EXPECT_NEAR(hi.x, c.extent.x, 1e-4) << static_cast<int>(c.shape);
    EXPECT_NEAR(hi.y, c.extent.y, 1e-4) << static_cast<int>(c.shape);
    EXPECT_NEAR(hi.z, c.extent.z, 1e-4) << static_cast<int>(c.shape);
  }
}

// GoogleTest builds a new fixture for each test, so nodes and effects from one test never reach
// the next.
class RecordsTest : public ::testing::Test {
 protected:
  engine::Engine eng{engine::EngineOptions{true, true, 60}};
  engine::Scene& scene() { return eng.activeScene(); }
};

TEST_F(RecordsTest, BurstsLiveForTheirLifetimeAndRepeatExactly) {
  auto& node = scene().createNode("Burst");
  node.setPosition({1, 0.5f, 2});
  auto& fx = node.addComponent<engine::ParticleEffect>();
  fx.burstCount = 24;
  fx.lifetime = 0.6f;
  fx.play();
  // The recorded start of the play is the zero point for the times below; with a lifetime of 0.6,
  // t0 + 0.61 falls just after the end.
  const double t0 = fx.plays().back().time;
  std::vector<Particle> a, b, late, before;
  collectParticles(fx, {}, t0 + 0.2, 7, a);
  collectParticles(fx, {}, t0 + 0.2, 7, b);
  collectParticles(fx, {}, t0 + 0.61, 7, late);
  collectParticles(fx, {}, t0 - 0.1, 7, before);
  ASSERT_EQ(a.size(), 24u);
  EXPECT_TRUE(late.empty());
  EXPECT_TRUE(before.empty());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].position, b[i].position) << "a frame draws the same particles however often it is drawn";
    // After 0.2 s a particle can have gone at most speed * 0.2; the 0.1 is slack.
    EXPECT_LT(distance(a[i].position, Vec3{1, 0.5f, 2}), fx.speed * 0.2f + 0.1f)
        << "no particle outruns the effect's speed";
    EXPECT_GT(a[i].size, 0);
    EXPECT_LT(a[i].color.a, 1);
  }
}

TEST_F(RecordsTest, LoopingEffectsFollowTheEmitterUntilStopped) {
  auto& fx = scene().createNode("Wind").addComponent<engine::ParticleEffect>();
  fx.looping = true;
  fx.burstCount = 40;
  fx.lifetime = 1;
  fx.play();
  const double t0 = fx.plays().back().time;
  std::vector<Particle> p;
  // Five lifetimes after play() a single burst would be long gone, so a full count shows that
  // particles are renewed. The node is never moved: the position passed here is what they must
  // gather around.
  collectParticles(fx, {0, 4, 30}, t0 + 5, 1, p);
  EXPECT_LE(p.size(), 40u);
  EXPECT_GE(p.size(), 39u);
  for (const Particle& q : p) EXPECT_LT(distance(q.position, Vec3{0, 4, 30}), 8.0f) << "around where the rig is now";
  fx.stop();
  // Drops the first call's particles, so that the check sees only what the stopped effect yields.
  p.clear();
  collectParticles(fx, {0, 4, 30}, t0 + 5, 1, p);
  EXPECT_TRUE(p.empty());
  // A record that asks for absurd numbers is drawn bounded.
  auto& flood = scene().createNode("Flood").addComponent<engine::ParticleEffect>();
  // Over a billion particles asked for, at most 512 handed back.
  flood.burstCount = 1 << 30;
  flood.play();
  collectParticles(flood, {}, flood.plays().back().time + 0.1, 1, p);
  EXPECT_LE(p.size(), 512u);
}

TEST_F(RecordsTest, PosesFollowTheControllerState) {
  auto& animator = scene().createNode("Member").addComponent<engine::Animator>();
  // Shift of the point 1.8 above the node's origin under the pose at time t; an identity pose
  // gives zero.
  auto moved = [&](double t) {
    engine::Mat4 m = animationPose(animator, t, 0.25f, 0, 1.8f);
    return m.multiplyPoint3x4({0, 1.8f, 0}) - Vec3{0, 1.8f, 0};
  };
  animator.setTrigger("Walk");
  // Takes the highest of many samples across one second, because a single time could fall on a low
  // point of the bob.
  float lifted = 0;
  for (double t = 0; t < 1; t += 0.05) lifted = std::max(lifted, moved(t).y);
  EXPECT_GT(lifted, 0.05f) << "walking bobs";
  animator.setTrigger("Pray");
  EXPECT_GT(moved(0.7).z, 0.2f) << "praying bows forward";
  // A forward bow also lowers the top, so y must drop while z grows.
  EXPECT_LT(moved(0.7).y, 0.0f);
  animator.setEnabled(false);
  EXPECT_EQ(animationPose(animator, 0.7, 0.25f, 0, 1.8f), engine::Mat4::identity())
      << "a disabled controller stands still";
}

// The scale is the larger of 1080 / w and 1920 / h, so neither side falls below the reference. For
// 540x1200 that is 2 rather than 1.6, giving 1080x2400; the 0x-5 case expects what a 1x1 drawable
// would give.
TEST(ScreenSpace, TheReferenceScreenCoversEveryDrawable) {
  struct Case {
    int w, h, sw, sh;
  } cases[] = {{540, 960, 1080, 1920},  {1080, 1920, 1080, 1920}, {720, 1280, 1080, 1920},
               {1000, 960, 2000, 1920}, {540, 1200, 1080, 2400},  {0, -5, 1920, 1920}};
  for (const Case& c : cases) {
    int sw = 0, sh = 0;
    screenSizeFor(c.w, c.h, sw, sh);
    EXPECT_EQ(sw, c.sw) << c.w << "x" << c.h;
    EXPECT_EQ(sh, c.sh) << c.w << "x" << c.h;
  }
}

// Extra height goes below zero: 780x1688 scales by 1080 / 780 to 2337 high, so bottom is 1920 -
// 2337 = -417 and the top stays at 1920.
TEST(ScreenSpace, TheReferenceKeepsTheTopLeftCornerOfEveryScreen) {
  struct Case {
    int w, h, left, bottom, sw, sh;
  } cases[] = {{540, 960, 0, 0, 1080, 1920},
               {1000, 960, 0, 0, 2000, 1920},
               {780, 1688, 0, 1920 - 2337, 1080, 2337},
               {540, 1200, 0, -480, 1080, 2400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
    const ScreenArea a = fitScreen(c.w, c.h);
    EXPECT_EQ(a.left, c.left);
    EXPECT_EQ(a.bottom, c.bottom);
    EXPECT_EQ(a.width, c.sw);
    EXPECT_EQ(a.height, c.sh);
    EXPECT_EQ(engine::Screen::bottom() + engine::Screen::height(), kReferenceHeight)
        << "UI laid out for the top stays at the top";
    EXPECT_TRUE(engine::Screen::contains({540, 1919}));
    // The top edge is exclusive: 1919 is the last row inside. Row -1 belongs to the screen only
    // where it reaches below zero.
    EXPECT_FALSE(engine::Screen::contains({540, 1920}));
    EXPECT_EQ(engine::Screen::contains({540, -1}), c.bottom < 0);
  }
  // The size set by fitScreen outlives this test, so it is put back for those that follow.
  engine::Screen::resetSize();
}

}  // namespace
}  // namespace render
