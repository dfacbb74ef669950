/*
 * Checks the movers that write a float, Vec2 or Vec3 in place over several frames. Values are held
 * by a shared_ptr or by a component that owns the field, and scheduled() tells whether a mover is
 * still running. A mover steps its own working copy and writes that to the value, so changes made
 * from outside do not last.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ZevoTools/Motion/MotionFixture.h"
#include "ZevoTools/Unsafe/UnsafeFloat.h"
#include "ZevoTools/Unsafe/UnsafeVec2.h"
#include "ZevoTools/Unsafe/UnsafeVec3.h"
#include "engine/core/Object.h"

using namespace engine;
using namespace ZevoTools;
using namespace ZevoTools::Unsafe;

namespace {

using PointerMovers = motiontest::MotionTest;

TEST_F(PointerMovers, TowardsArrivesWhenTheFrameTimesSumToTheDistanceOverSpeed) {
  auto value = std::make_shared<float>(0);
  UnsafeFloat::Move(value, 1, 3);
  frames(19);
  // 19 frames at speed 3 cover 19 / 60 * 3 = 0.95.
  EXPECT_NEAR(*value, 0.95f, 1e-5f);
  EXPECT_EQ(scheduled(), 1);
  frames(1);  // 20 / 60 s = 1/3 s
  EXPECT_NEAR(*value, 1, 1e-5f);
  EXPECT_EQ(scheduled(), 0);
}

TEST_F(PointerMovers, ValueOnTargetEndsOnTheFirstFrameAndLerpJumps) {
  auto at = std::make_shared<Vec3>(Vec3{1, 2, 3});
  int ends = 0;
  UnsafeVec3::Move(at, {1, 2, 3}, 3, MoveType::towards, [&] { ++ends; });
  auto far = std::make_shared<Vec2>(Vec2{});
  // 60 / 60 is a full share, so the lerp lands on its target in one step.
  UnsafeVec2::Move(far, {5, 5}, 60, MoveType::lerp);
  frames(2);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(*far, (Vec2{5, 5}));
  EXPECT_EQ(scheduled(), 0);
}

TEST_F(PointerMovers, SpeedZeroNeverEndsAndOutsideChangesAreOverwritten) {
  auto value = std::make_shared<float>(2);
  UnsafeFloat::Move(value, 5, 0);
  frames(3);
  *value = 100;  // the mover continues from its own working value
  frames(1);
  EXPECT_EQ(*value, 2);
  EXPECT_EQ(scheduled(), 1);
}

TEST_F(PointerMovers, GetTargetStepsInPlace) {
  frames(1);
  float v = 0, target = 1, speed = 30;
  MoveType lerp = MoveType::Curve;  // no curve here: steps as lerp
  UnsafeFloat::GetTarget(v, target, speed, lerp);
  EXPECT_NEAR(v, 0.5f, 1e-6f);
  MoveType other = static_cast<MoveType>(7);
  // A type outside the enumerators leaves the value alone; another lerp step would have given
  // 0.75.
  UnsafeFloat::GetTarget(v, target, speed, other);
  EXPECT_NEAR(v, 0.5f, 1e-6f);
}

// A field of a component: the move ends, writing nothing, when the component goes.
struct Gauge : SceneComponent {
  Vec3 level{};
};

TEST_F(PointerMovers, OwnerDestroyedEndsTheMoveWithoutItsCallback) {
  SceneNode& n = node("N");
  auto& gauge = n.addComponent<Gauge>();
  int ends = 0;
  // The component is passed as owner, so destroying its node ends the mover before it can write to
  // the freed field.
  UnsafeVec3::Move(gauge, gauge.level, {0, 100, 0}, 1, MoveType::towards, [&] { ++ends; });
  frames(1);
  EXPECT_GT(gauge.level.y, 0);
  Objects::destroy(n);
  frames(3);
  EXPECT_EQ(scheduled(), 0);
  EXPECT_EQ(ends, 0);
}

}  // namespace
