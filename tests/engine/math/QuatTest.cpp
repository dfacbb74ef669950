/*
 * Checks how quaternions are built, read back as Euler angles, composed and interpolated, chiefly
 * by what they do to vectors, since q and -q are the same rotation with different components. The
 * reference is rotateZXY, which applies the Euler rule without any quaternion code;
 * expectRotatesLike holds a quaternion against it. Other tests measure the angle between two
 * rotations in degrees. Exact equality is kept for results that must be a given value, such as the
 * identity returned for a zero vector.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/MathOps.h"
#include "engine/math/Quat.h"

using namespace engine;

namespace {

// The Euler rule written out independently: rotate about z, then x, then y (right-handed
// matrices on column vectors), in double.
Vec3 rotateZXY(Vec3 deg, Vec3 v) {
  const double k = 3.14159265358979323846 / 180.0;
  const double cx = std::cos(deg.x * k), sx = std::sin(deg.x * k);
  const double cy = std::cos(deg.y * k), sy = std::sin(deg.y * k);
  const double cz = std::cos(deg.z * k), sz = std::sin(deg.z * k);
  double x = v.x, y = v.y, z = v.z, t;
  // Both rows of each rotation need the old pair of components, so the first result waits in t
  // until the second is computed.
  t = cz * x - sz * y;
  y = sz * x + cz * y;
  x = t;  // Rz
  t = cx * y - sx * z;
  z = sx * y + cx * z;
  y = t;  // Rx
  t = cy * x + sy * z;
  z = -sy * x + cy * z;
  x = t;  // Ry
  return {float(x), float(y), float(z)};
}

void expectRotatesLike(Quat q, Vec3 euler, const char* what) {
  // The three axes pin down the whole rotation; the slanted vector mixes all components at once.
  for (Vec3 axis : {Vec3::right(), Vec3::up(), Vec3::forward(), Vec3{0.3f, -0.5f, 0.8f}}) {
    EXPECT_LT(distance(q * axis, rotateZXY(euler, axis)), 2e-6f) << what << " euler " << euler << " axis " << axis;
  }
}

TEST(Quat, EulerRoundTripMatchesZXYRule) {
  // Rows hold the angles written and those expected back. The x read back stays within 90 degrees
  // of level, so a pitch of 100 returns as 80 with y and z both turned by 180, which is the same
  // rotation.
  const struct {
    Vec3 in, out;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}},        {{30, 40, 50}, {30, 40, 50}},      {{-30, 0, 0}, {330, 0, 0}},
      {{100, 0, 0}, {80, 180, 180}}, {{0, 400, -10}, {0, 40, 350}},     {{45, 200, 300}, {45, 200, 300}},
      {{90, 30, 20}, {90, 10, 0}},    // gimbal lock: y - z goes into y
      {{-90, 30, 20}, {270, 50, 0}},  // gimbal lock: y + z goes into y
      {{0, 90, 0}, {0, 90, 0}},      {{10, -170, 179}, {10, 190, 179}},
  };
  for (const auto& c : cases) {
    const Quat q = Quat::fromEuler(c.in);
    expectRotatesLike(q, c.in, "fromEuler");
    const Vec3 e = q.toEuler();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f) << c.in;
      EXPECT_LT(e[i], 360.0f) << c.in;
      // The difference is taken around the circle, so 359.999 passes for an expected 0.
      EXPECT_NEAR(math::deltaAngle(e[i], c.out[i]), 0, 2e-3f) << c.in << " read back as " << e;
    }
    // In gimbal lock the angles read back differ from those written, {90, 30, 20} becoming {90,
    // 10, 0}, so they are also checked to give the same rotation.
    expectRotatesLike(Quat::fromEuler(e), c.in, "read back");
  }
  // A turn of 30 degrees about y swings forward towards +x: sin 30 = 0.5 on x and cos 30 on z.
  EXPECT_LT(distance(Quat::fromEuler({0, 30, 0}) * Vec3::forward(), {0.5f, 0, std::sqrt(3.0f) / 2}), 1e-6f);
}

// Near straight up or down, but not at it, the angles read back are the ones written and
// writing them back leaves the rotation as it was.
TEST(Quat, EulerNearTheVerticalReadsBackWithoutTurning) {
  // At 89.9999 degrees cos x is only about 1.7e-6, too close to float rounding to recover y and z
  // apart, so the loop compares rotations and not angles.
  const Vec3 cases[] = {
      {89.95f, 30, 20},      {89.9999f, 30, 20}, {90.05f, 0, 40},   {-89.95f, 10, 25},
      {-89.9999f, 200, 300}, {89.99f, 0, 0.1f},  {270.03f, 45, 90},
  };
  for (const Vec3& in : cases) {
    const Quat q = Quat::fromEuler(in);
    const Vec3 e = q.toEuler();
    const Quat back = Quat::fromEuler(e);
    EXPECT_LT(Quat::angle(q, back), 1e-3f) << in << " read back as " << e;
    expectRotatesLike(back, in, "read back");
  }
  // Far enough from the vertical for the float rotation to hold them, the angles come back.
  const Vec3 e = Quat::fromEuler({89.95f, 30, 20}).toEuler();
  EXPECT_NEAR(math::deltaAngle(e.z, 20), 0, 0.05f) << e;
}

TEST(Quat, CompositionAppliesRightOperandFirst) {
  const Quat a = Quat::angleAxis(90, Vec3::up()), b = Quat::angleAxis(90, Vec3::right());
  const Vec3 v{0.2f, 0.4f, 0.9f};
  EXPECT_LT(distance((a * b) * v, a * (b * v)), 1e-6f);
  EXPECT_LT(Quat::angle(a * a.inverse(), Quat::identity()), 1e-3f);
  EXPECT_LT(Quat::angle(Quat{0, 0, 0, 2}.inverse() * Quat{0, 0, 0, 2}, Quat::identity()), 1e-3f);
}

TEST(Quat, LerpTakesTheShorterWay) {
  const Quat target = Quat::angleAxis(90, Vec3::up());
  const Quat flipped{-target.x, -target.y, -target.z, -target.w};  // same rotation, far hemisphere
  // The flipped copy has a negative dot product with the identity, about -0.71. Unless one side is
  // negated first, the blend would go the long way, through 270 degrees.
  for (Quat b : {target, flipped}) {
    EXPECT_NEAR(Quat::angle(Quat::lerp(Quat::identity(), b, 0.5f), Quat::angleAxis(45, Vec3::up())), 0, 1e-2f);
    EXPECT_NEAR(Quat::angle(Quat::slerp(Quat::identity(), b, 0.5f), Quat::angleAxis(45, Vec3::up())), 0, 1e-2f);
    EXPECT_NEAR(Quat::angle(Quat::lerp(Quat::identity(), b, 7), target), 0, 1e-2f);  // t clamped
  }
}

TEST(Quat, RotateTowardsStepsAndNeverPasses) {
  const Quat to = Quat::angleAxis(90, Vec3::up());
  // The two expected angles add up to 90 in each row, so the result lies on the direct arc between
  // the ends.
  const struct { float step, fromStart, toEnd; } cases[] = {{30, 30, 60}, {89, 89, 1}, {90, 90, 0}, {500, 90, 0}};
  for (const auto& c : cases) {
    const Quat r = Quat::rotateTowards(Quat::identity(), to, c.step);
    EXPECT_NEAR(Quat::angle(Quat::identity(), r), c.fromStart, 1e-2f) << c.step;
    EXPECT_NEAR(Quat::angle(r, to), c.toEnd, 1e-2f) << c.step;
  }
  // A step past the end must return the target itself, hence exact equality.
  EXPECT_EQ(Quat::rotateTowards(Quat::identity(), to, 120), to);
}

TEST(Quat, LookAndFromToRotations) {
  // Opposite vectors have a zero cross product and so no axis of their own. Many half turns would
  // do, which is why only the turned vector is compared.
  const struct {
    Vec3 from, to;
  } turns[] = {
      {Vec3::up(), Vec3::right()}, {Vec3::forward(), Vec3::back()}, {Vec3::right(), Vec3::left()},
      {{1, 2, 3}, {-3, 0.5f, 2}},  {Vec3::up(), Vec3::up()},
  };
  for (const auto& t : turns) {
    EXPECT_LT(distance(Quat::fromToRotation(t.from, t.to) * t.from.normalized(), t.to.normalized()), 1e-5f)
        << t.from << "->" << t.to;
    // The targets include straight up, where the look direction is parallel to the up axis and a
    // sideways axis cannot come from their cross product.
    const Quat look = Quat::lookRotation(t.to);
    EXPECT_LT(distance(look * Vec3::forward(), t.to.normalized()), 1e-5f) << t.to;
  }
  const Quat look = Quat::lookRotation({1, 0, 1});
  EXPECT_LT(distance(look * Vec3::up(), Vec3::up()), 1e-6f);
  EXPECT_EQ(Quat::lookRotation(Vec3::zero()), Quat::identity());
  EXPECT_EQ(Quat::angleAxis(30, Vec3::zero()), Quat::identity());
}

}  // namespace
