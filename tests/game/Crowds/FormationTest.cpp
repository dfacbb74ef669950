// Where the moving formations put their members and which way they face; bursts; walking.

#include <gtest/gtest.h>

#include <cmath>

#include "CrowdFixture.h"
#include "engine/core/Log.h"

using namespace crowdtest;

namespace {

// Default tolerance for positions and directions; checks that gather more rounding pass or write a
// wider one.
constexpr float kTol = 1e-4f;

void expectNear(Vec3 actual, Vec3 expected, float tol = kTol) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

// The fixture base brings a playing engine for each test. P is non-zero on every axis, so a
// formation placed around the world origin instead of its own node would fail.
struct FormationTest : CrowdFixture, ::testing::Test {
  const Vec3 P{3, 1, -2};

  // Turning rings of 8 per ring, 45 degrees apart, two rings 0.5 apart, centred at P.
  CharacterSpawner& rings(bool blue = false) {
    CharacterSpawner& s = crowd("Rings", blue, 16, P);
    // 8 per ring times 2 segments matches the 16 members. A list that does not match this product
    // is reported and not placed, so change these numbers together.
    s.size = {8, 0};
    s.alignment = 45;
    s.segmentCount = 2;
    s.radius = 1;
    s.segmentDist = 0.5f;
    s.angle = 0;
    return s;
  }
};

TEST_F(FormationTest, TurningRingsAtGameTimeZero) {
  // Member 2 stands 2 x 45 = 90 degrees round the ring: at +x when turning forward and at -x when
  // inverse.
  struct Case {
    bool inverse;
    Vec3 member2;
  } cases[] = {{false, {1, 0, 0}}, {true, {-1, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inverse ? "inverse" : "forward");
    CharacterSpawner& s = rings();
    s.isCircular = true;
    s.inverseCircular = c.inverse;
    // Called directly before any frame has run, so game time is 0 and the time term of the angle
    // drops out.
    s.CircularUpdate();
    expectNear(member(s, 0).position(), P + Vec3{0, 0, 1});
    expectNear(member(s, 2).position(), P + c.member2);
    // Index 8 starts the second ring at angle 0 again, with radius 1 + 0.5 = 1.5.
    expectNear(member(s, 8).position(), P + Vec3{0, 0, 1.5f});  // first of the second ring
    expectNear(member(s, 0).forward(), {0, 0, -1});             // facing the centre
    expectNear(member(s, 2).forward(), -c.member2);
  }
}

TEST_F(FormationTest, TurningRingsDrivenByTheirGroupTurnWithGameTime) {
  CharacterSpawner& s = rings();
  s.isCircular = true;
  Direction& dir = group(s);
  dir.isCircular = true;
  dir.isCircular2 = true;  // later in the order: ignored, so the group does not swing
  // The first frame has no duration and the other 44 last 1/44 s each, so game time ends near 1 s
  // and theta near 0.57 radians.
  eng.runFrames(45);
  const float theta = Time::time() * 0.57f;
  ASSERT_GT(Time::time(), 0.9f);
  // The node staying at P shows that the swing flag set above had no effect.
  expectNear(s.node().position(), P);
  // Member 0 starts at angle 0, so its angle is theta alone; its forward is the opposite of its
  // offset because ring members face the centre.
  expectNear(member(s, 0).position(), P + Vec3{std::sin(theta), 0, std::cos(theta)});
  expectNear(member(s, 0).forward(), {-std::sin(theta), 0, -std::cos(theta)});
}

TEST_F(FormationTest, BreathingRingsOfTheTwoSidesAreInOppositePhase) {
  CharacterSpawner& red = rings(false);
  CharacterSpawner& blue = rings(true);
  for (CharacterSpawner* s : {&red, &blue}) {
    s->isCircular1 = true;
    s->radiusChangeAmount = 0.25f;
    s->radiusChangeSpeed = 2;
    group(*s).isCircular1 = true;
  }
  eng.runFrames(20);
  // Game time is 19/44 s here, which makes the wave about 0.19: the red inner ring grows to 1.19,
  // the blue one shrinks to 0.81 and its outer ring to 1.31.
  const float wave = std::sin(Time::time() * 2) * 0.25f;
  // Near a zero crossing both sides would have almost the same radius and the test could not tell
  // them apart.
  ASSERT_GT(std::fabs(wave), 0.1f);
  EXPECT_NEAR(distance(member(red, 0).position(), P), 1 + wave, kTol);
  EXPECT_NEAR(distance(member(blue, 0).position(), P), 1 - wave, 1e-3f);
  EXPECT_NEAR(distance(member(blue, 9).position(), P), 1.5f - wave, 1e-3f);
  expectNear(member(red, 2).forward(), {-1, 0, 0});  // no time term: position 2 stays at 90 degrees
}

TEST_F(FormationTest, BreathingRingsKeepTheirSideWhenTheFirstMemberDies) {
  CharacterSpawner& blue = rings(true);
  blue.isCircular1 = true;
  blue.radiusChangeAmount = 0.25f;
  group(blue).isCircular1 = true;
  eng.frame();
  // Member 0 goes away first because the side must still be known when the first reference in the
  // list is dead. Falling back to the red phase would put the ring at 1 + wave instead of 1 -
  // wave.
  blue.Remove(blue.characters[0].get());
  eng.runFrames(30);
  ASSERT_FALSE(blue.characters[0]);
  ASSERT_EQ(blue.characters.size(), 16u);  // the dead stay listed until the last one dies
  // The speed was left at its default here, which this expected wave takes as 1.
  const float wave = std::sin(Time::time()) * 0.25f;
  EXPECT_NEAR(distance(member(blue, 1).position(), P), 1 - wave, 1e-3f);
}

TEST_F(FormationTest, SwingingRingsTakeTheHeadingAndTurnTheirBaseAngleWhilePlaying) {
  CharacterSpawner& s = rings(true);
  s.isCircular2 = true;
  eng.frame();  // starts: 44 frames a second from now on
  float headingIn = 30;
  // The group has no formation flag set in this test, so the test makes the call itself. Every
  // member takes the heading passed in, whatever its place on the ring.
  s.CircularUpdate2(headingIn);  // frame time 0 on the first frame: angle unchanged
  expectNear(member(s, 0).position(), P + Vec3{0, 0, 1});
  EXPECT_TRUE(sameHeading(member(s, 0).eulerAngles().y, 30));
  EXPECT_TRUE(sameHeading(member(s, 15).eulerAngles().y, 30));
  eng.frame();
  s.CircularUpdate2(headingIn);
  // The first call added nothing, so this is a single step at a rate of 2 a second: -2/44, about
  // -0.045.
  EXPECT_NEAR(s.angle, -2.0f / 44, 1e-6f);  // blue turns its base angle backwards
}

// A plain TEST with its own fixture object, because FormationTest always builds an engine that is
// playing.
TEST(FormationEditTest, LinesPlacedInTheEditor) {
  const Vec3 P{3, 1, -2};
  // An odd count puts the first member in the centre and alternates outwards: 0, -1, 1, -2, 2. An
  // even count leaves the centre free. Headings are mirrored by side: at z = -1 blue faces 270 and
  // red faces 90. The red rows give four values, and the loop stops at the count.
  struct Case {
    bool blue;
    int count;
    float z[5];
    float heading[5];
  } cases[] = {
      {true, 5, {0, -1, 1, -2, 2}, {90, 270, 90, 270, 90}},
      {false, 4, {-1, 1, -2, 2}, {90, 270, 90, 270}},
  };
  CrowdFixture editor(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blue ? "blue line" : "red line");
    SceneNode& node = editor.scene().createNode("Line");
    node.setPosition(P);
    CharacterSpawner& s = node.addComponent<CharacterSpawner>();
    s.memberTemplate = editor.memberTemplate(c.blue);
    s.isLine0 = true;
    s.size = {c.count, 0};
    s.alignment = 1;
    s.angle = 0;
    // The spawner starts with no members here; this call makes them from the template and places
    // them.
    s.CreateLine();
    ASSERT_EQ(static_cast<int>(s.characters.size()), c.count);
    for (int k = 0; k < c.count; ++k) {
      expectNear(CrowdFixture::member(s, k).position(), P + Vec3{0, 0, c.z[k]});
      EXPECT_TRUE(sameHeading(CrowdFixture::member(s, k).eulerAngles().y, c.heading[k])) << "member " << k;
    }
    EXPECT_EQ(s.angle, 0.0f);  // not playing: the line does not turn
  }
}

TEST_F(FormationTest, LinesTurnOppositeWaysWhilePlaying) {
  CharacterSpawner& red = crowd("Red Line", false, 3, P);
  CharacterSpawner& blue = crowd("Blue Line", true, 3, P);
  for (CharacterSpawner* s : {&red, &blue}) {
    s->isLine0 = true;
    s->circularMoveSpeed = 10;
    s->alignment = 2;
    group(*s).isLine0 = true;
  }
  // 44 frames of 1/44 s make one second, so a speed of 10 turns each line by 10 degrees.
  eng.runFrames(45);  // 44 frames after the first
  EXPECT_NEAR(red.angle, -10, 1e-3f);
  EXPECT_NEAR(blue.angle, 10, 1e-3f);
  const float t = 10 * 0.017453292f;
  // Member 2 of three sits one slot up the line, 2 units from the centre. Turned by 10 degrees its
  // offset is about (0.35, 0, 1.97), and its heading goes from 90 to 100.
  expectNear(member(blue, 2).position(), P + Vec3{std::sin(t), 0, std::cos(t)} * 2);
  EXPECT_TRUE(sameHeading(member(blue, 2).eulerAngles().y, 100, 1e-2f));
}

TEST_F(FormationTest, RingListThatDoesNotFitIsReportedOnceAndLeftInPlace) {
  CapturedLog log;
  CharacterSpawner& s = crowd("Broken Rings", false, 7, P);
  // 4 per ring times 2 segments asks for 8 members, but the crowd has 7.
  s.size = {4, 0};
  s.segmentCount = 2;
  // Each mode is switched on in turn and all three updates are called every time, so the single
  // error expected below covers nine calls.
  for (bool* mode : {&s.isCircular, &s.isCircular1, &s.isCircular2}) {
    *mode = true;
    float h = 0;
    s.CircularUpdate();
    s.CircularUpdate1();
    s.CircularUpdate2(h);
    *mode = false;
  }
  for (int k = 0; k < 7; ++k) expectNear(member(s, k).position(), P);
  EXPECT_EQ(log.count(LogLevel::Error), 1);
  EXPECT_TRUE(log.contains("Broken Rings"));
}

TEST_F(FormationTest, BurstsAreHandedOutInTurnWithoutTheLastEffect) {
  // With three effects the turn goes 0, 1, 0, 1 and index 2 is never reached. With two only index
  // 0 is left. A single effect is both first and last and is still handed out.
  struct Case {
    int effects;
    int expected[5];
  } cases[] = {{3, {0, 1, 0, 1, 0}}, {2, {0, 0, 0, 0, 0}}, {1, {0, 0, 0, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effects);
    CharacterSpawner& s = crowd("Bursts", false, 1);
    std::vector<ParticleEffect*> effects;
    for (int i = 0; i < c.effects; ++i) {
      effects.push_back(&scene().createNode("Burst").addComponent<ParticleEffect>());
      s.particles.emplace_back(effects.back());
    }
    for (int call = 0; call < 5; ++call) EXPECT_EQ(s.GetParticle().tryGet(), effects[c.expected[call]]) << call;
  }
  CharacterSpawner& none = crowd("No Bursts", false, 1);
  // An empty list throws instead of returning an empty reference, so callers need at least one
  // effect.
  EXPECT_THROW(none.GetParticle(), std::out_of_range);
}

TEST_F(FormationTest, ActivateSetsTheGroupMovingAndEveryMemberWalking) {
  CharacterSpawner& s = crowd("Walkers", false, 3);
  Direction& dir = group(s);
  // Cleared first so that the check after Activate proves a change.
  dir.isActive = false;
  s.LookPosition(120);
  EXPECT_TRUE(sameHeading(member(s, 2).localEulerAngles().y, 120));
  s.Activate();
  EXPECT_TRUE(dir.isActive);
  for (int k = 0; k < 3; ++k) {
    const Animator& a = *member(s, k).getComponent<Animator>();
    // The fixture creates the animators disabled, so Activate must both enable them and fire the
    // trigger, once per member.
    EXPECT_TRUE(a.enabled());
    EXPECT_EQ(a.triggerCount("Walk"), 1);
  }
}

}  // namespace
