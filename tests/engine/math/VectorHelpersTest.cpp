// One-component vector helpers: replacing, adding, and easing by the given frame time x speed.

#include "engine/math/VectorHelpers.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(VectorHelpersTest, ReplaceAndAddTouchOneComponent) {
  const Vec3 v{1, 2, 3};
  EXPECT_EQ(withX(v, 9), (Vec3{9, 2, 3}));
  EXPECT_EQ(withY(v, 9), (Vec3{1, 9, 3}));
  EXPECT_EQ(withZ(v, 9), (Vec3{1, 2, 9}));
  EXPECT_EQ(addX(v, 1), (Vec3{2, 2, 3}));
  EXPECT_EQ(addY(v, -2), (Vec3{1, 0, 3}));
  EXPECT_EQ(addZ(v, 0.5f), (Vec3{1, 2, 3.5f}));
}

TEST(VectorHelpersTest, EasingUsesFrameTimeTimesSpeedClampedAndTheShortWayForAngles) {
  const float dt = 1.0f / 60;
  const Vec3 v{0, 350, 10};
  EXPECT_NEAR(lerpX(v, 6, 10, dt).x, 6 * 10 * dt, 1e-5f);
  EXPECT_EQ(lerpZ(v, 20, 1000, dt).z, 20);  // the factor is clamped: never past the target
  EXPECT_EQ(lerpY(v, 0, 1, dt).x, 0);
  EXPECT_NEAR(angleLerpY(v, 10, 30, dt).y, 350 + 20 * 30 * dt, 1e-4f);  // through 360, not back
  EXPECT_NEAR(angleLerpX(v, 90, 60, dt).x, 90, 1e-5f);
  EXPECT_NEAR(angleLerpZ(v, -170, 60, dt).z, 190, 1e-5f);  // not wrapped
}

}  // namespace
}  // namespace engine
