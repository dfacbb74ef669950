/*
 * Tests the tasks that move, rotate and scale a node towards a target. Each is either registered
 * with the scheduler by hand or created through NormalMove, which registers it, and is then
 * stepped by running frames. The meaning of the speed depends on the move type: units or degrees
 * per second for towards, a rate multiplied by the frame time for lerp, and a duration in seconds
 * for Curve. End callbacks run only when the last target is reached, not after Dispose or when the
 * node is destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ZevoTools/Motion/MotionFixture.h"
#include "ZevoTools/Move/MoveTask.h"
#include "ZevoTools/Move/NormalMove.h"
#include "ZevoTools/Move/RotateTask.h"
#include "ZevoTools/Move/ScaleTask.h"
#include "engine/core/Object.h"

using namespace engine;
using namespace ZevoTools;
using namespace ZevoTools::Move;
using motiontest::expectNear;
using motiontest::kDt;
using Update::ZevoUpdate;

namespace {

using TransformTasks = motiontest::MotionTest;

// A zero vector or the identity rotation as target counts as reached at once and is then set
// exactly. At speed 0.01 a normal step would cover less than 0.0002 units a frame.
TEST_F(TransformTasks, ZeroAndIdentityTargetsFinishOnTheFirstTick) {
  SceneNode& n = node("N", {4, 5, 6});
  n.setLocalScale({2, 2, 2});
  n.setLocalRotation(Quat::fromEuler(0, 90, 0));
  int ends = 0;
  const auto count = [&] { ++ends; };
  // Slow speeds: only the short-cut can finish these in one tick.
  ZevoUpdate::Register(std::make_shared<MoveTask>(n, Vec3{}, 0.01f, false, false, nullptr, MoveType::towards, count));
  ZevoUpdate::Register(std::make_shared<ScaleTask>(n, Vec3{}, 0.01f, false, nullptr, MoveType::towards, count));
  ZevoUpdate::Register(std::make_shared<RotateTask>(n, Quat::identity(), nullptr, MoveType::towards, 0.01f, true, count));
  frames(1);  // all three in one walk, though each leaves the list in front of the next
  EXPECT_EQ(n.position(), Vec3::zero());
  EXPECT_EQ(n.localScale(), Vec3::zero());
  EXPECT_EQ(n.localRotation(), Quat::identity());
  EXPECT_EQ(ends, 3);
  EXPECT_EQ(scheduled(), 0);
}

TEST_F(TransformTasks, EachMoveTypeStepsAsItsSpeedMeans) {
  struct Case {
    MoveType type;
    float speed;
    float xAfterOneFrame;
    bool finished;
  };
  const Case cases[] = {
      {MoveType::towards, 6, 0.1f, false},  // 6 units/s for 1/60 s
      {MoveType::lerp, 30, 0.5f, false},    // half the remaining way
      {MoveType::lerp, 60, 1.0f, true},     // speed x frame time = 1: there at once
      {MoveType::Curve, 2, 0.0f, false},    // factor of a linear curve at elapsed 0
  };
  for (const Case& c : cases) {
    SceneNode& n = node("N");
    bool ended = false;
    auto task = NormalMove::Move(n, {1, 0, 0}, c.speed, linearCurve(), false, false, c.type, [&] { ended = true; });
    frames(1);
    EXPECT_NEAR(n.position().x, c.xAfterOneFrame, 1e-5f) << int(c.type) << " " << c.speed;
    EXPECT_EQ(ended, c.finished) << int(c.type) << " " << c.speed;
    // Takes the unfinished task off the scheduler so that it does not run on into the next case.
    task->Dispose();
  }
}

TEST_F(TransformTasks, CurveMoveCoversElapsedShareAndArrivesByItsDuration) {
  SceneNode& n = node("N");
  int ends = 0;
  NormalMove::Move(n, {1, 0, 0}, 2, linearCurve(), false, false, MoveType::Curve, [&] { ++ends; });
  frames(1);  // elapsed 0: factor 0
  EXPECT_EQ(n.position().x, 0);
  frames(1);  // elapsed 1/60: the share 1/120 of the remaining way
  // The curve is read at elapsed time over duration, (1/60) / 2 = 1/120, and that share is applied
  // to the way still left.
  EXPECT_NEAR(n.position().x, 1.0f / 120, 1e-6f);
  // The clock of the task starts at 0 on its first frame, so a duration of 2 s is used up on frame
  // 121; this runs to frame 122.
  frames(120);
  EXPECT_EQ(n.position(), (Vec3{1, 0, 0}));
  EXPECT_EQ(ends, 1);
}

TEST_F(TransformTasks, CurveRisingAboveOneOvershootsTheTarget) {
  SceneNode& n = node("N");
  auto high = std::make_shared<const Curve>(Curve::constant(0, 1, 1.5f));
  NormalMove::Move(n, {1, 0, 0}, 1, high, false, false, MoveType::Curve);
  frames(1);
  // The factor 1.5 is applied unclamped to a distance of 1, which puts the node half a unit past
  // its target. Scaling, tested further down, clamps it instead.
  EXPECT_NEAR(n.position().x, 1.5f, 1e-6f);
}

TEST_F(TransformTasks, JoinedTargetsInOrderAndEndCallbacksOnceAfterTheLast) {
  SceneNode& parent = node("P", {10, 0, 0});
  SceneNode& n = node("N", {1, 0, 0}, &parent);
  std::vector<std::string> journal;
  // Local, isPlus: the first target is local (1, 0, 0) + (0, 1, 0); joined ones are absolute.
  auto task = NormalMove::Move(n, {0, 1, 0}, 1000, nullptr, true, true);
  task->Join({2, 2, 0}).Join({3, 0, 0});
  task->AddFinishEvent([&] { journal.push_back("first"); }).AddFinishEvent([&] { journal.push_back("second"); });
  EXPECT_EQ(task->TargetPosition, (Vec3{1, 1, 0}));
  // A step at this speed is over 16 units long, so each leg needs a single frame.
  frames(1);  // reaches (1, 1, 0) and takes the next target without stepping
  expectNear(n.localPosition(), {1, 1, 0});
  frames(1);
  expectNear(n.localPosition(), {2, 2, 0});
  EXPECT_TRUE(journal.empty());
  frames(1);
  EXPECT_EQ(n.localPosition(), (Vec3{3, 0, 0}));
  // The targets are local: the parent at x = 10 adds to the local 3.
  EXPECT_EQ(n.position(), (Vec3{13, 0, 0}));
  // The extra frames would expose a callback that runs more than once.
  frames(3);
  EXPECT_EQ(journal, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(scheduled(), 0);
}

TEST_F(TransformTasks, ZeroTargetInTheMiddleOfTheQueueIsPassedOver) {
  SceneNode& n = node("N", {5, 0, 0});
  auto task = NormalMove::Move(n, {}, 0.001f);
  // At 0.001 units/s the node could not get anywhere near the origin in one frame, so a change of
  // target shows that the zero was skipped.
  task->Join({5, 1, 0});
  frames(1);  // (0, 0, 0) counts as reached: no step, (5, 1, 0) becomes current
  EXPECT_EQ(n.position(), (Vec3{5, 0, 0}));
  EXPECT_EQ(task->TargetPosition, (Vec3{5, 1, 0}));
}

TEST_F(TransformTasks, RotationWithinOneDegreeIsSetExactly) {
  SceneNode& n = node("N");
  const Quat target = Quat::fromEuler(0, 30, 0);
  n.setRotation(Quat::fromEuler(0, 29.5f, 0));
  int ends = 0;
  // The node starts half a degree from the target, inside the one-degree limit, and the speed is
  // far too low to close that gap by turning.
  auto task = NormalMove::RotateTransform(n, target, 0.0001f, false, MoveType::towards, nullptr, [&] { ++ends; });
  EXPECT_TRUE(task->RotationReached());
  // A rotation task reports twice the node's id, whereas a move task reports the id itself, so the
  // two differ for the same node.
  EXPECT_EQ(task->InstanceId(), 2 * n.id());
  frames(1);
  EXPECT_NEAR(Quat::angle(n.rotation(), target), 0, 1e-3f);
  EXPECT_EQ(ends, 1);
}

TEST_F(TransformTasks, RotateTowardsTurnsAtItsDegreesPerSecond) {
  SceneNode& n = node("N");
  NormalMove::RotateTransforms(n, std::vector<Quat>{Quat::fromEuler(0, 90, 0), Quat::fromEuler(0, 0, 0)}, 600);
  frames(1);
  // 600 degrees per second over 1/60 s is 10 degrees.
  EXPECT_NEAR(n.eulerAngles().y, 10, 1e-3f);
  EXPECT_THROW(NormalMove::RotateTransforms(n, std::vector<Quat>{}), std::out_of_range);
}

TEST_F(TransformTasks, DisposeBeforeTheEndKeepsTheValueAndRunsNoCallback) {
  SceneNode& n = node("N");
  bool ended = false;
  auto task = NormalMove::Move(n, {10, 0, 0}, 6, nullptr, false, false, MoveType::towards, [&] { ended = true; });
  frames(1);
  // The one frame before this moved the node 6/60 = 0.1 units; the five after it must add nothing.
  task->Dispose();
  frames(5);
  EXPECT_NEAR(n.position().x, 0.1f, 1e-6f);
  EXPECT_FALSE(ended);
  EXPECT_EQ(scheduled(), 0);
}

TEST_F(TransformTasks, DestroyedNodeEndsEveryTaskWithoutCallbacks) {
  SceneNode& n = node("N");
  int ends = 0;
  const auto count = [&] { ++ends; };
  // Copied now because the node is gone by the time the id is compared.
  const ObjectId id = n.id();
  auto move = NormalMove::Move(n, {10, 0, 0}, 1, nullptr, false, false, MoveType::towards, count);
  auto rotate = NormalMove::RotateTransform(n, Quat::fromEuler(0, 90, 0), 1, false, MoveType::towards, nullptr, count);
  auto scale = std::make_shared<ScaleTask>(n, Vec3{5, 5, 5}, 1.0f, false, nullptr, MoveType::lerp, count);
  // Only the scale task is registered by hand; the two made through NormalMove are in the list
  // already.
  ZevoUpdate::Register(scale);
  frames(1);
  Objects::destroy(n);
  frames(2);  // destroyed at the end of the first; all three let go of it in the next
  EXPECT_EQ(scheduled(), 0);
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(move->PositionReached());  // a gone node counts as reached
  EXPECT_EQ(move->InstanceId(), id);     // the id stays readable
}

TEST_F(TransformTasks, ScaleCurveClampsItsFactor) {
  SceneNode& n = node("N");
  auto high = std::make_shared<const Curve>(Curve::constant(0, 1, 3));
  int ends = 0;
  auto task = std::make_shared<ScaleTask>(n, Vec3{3, 3, 3}, 1.0f, false, high, MoveType::Curve, [&] { ++ends; });
  ZevoUpdate::Register(task);
  // The constant factor 3 is limited to 1, so the scale lands on 3; unlimited it would be 1 + 3 *
  // 2 = 7.
  frames(1);
  EXPECT_EQ(n.localScale(), (Vec3{3, 3, 3}));
  EXPECT_EQ(ends, 1);
}

TEST_F(TransformTasks, CurveModeWithoutACurveRampsOverTheDuration) {
  SceneNode& n = node("N");
  int ends = 0;
  NormalMove::Move(n, {1, 0, 0}, 0.5f, nullptr, false, false, MoveType::Curve, [&] { ++ends; });
  // Without a curve the factor rises evenly with time. The 0.5 s take 30 frames, plus the first
  // one, which is stepped at elapsed 0.
  frames(31);
  EXPECT_EQ(n.position(), (Vec3{1, 0, 0}));
  EXPECT_EQ(ends, 1);
}

}  // namespace
