/*
 * Tests motion along single axes, paths through several nodes, and the end callbacks of such
 * tasks. A call on NormalDirection or NormalMove registers a task with the scheduler, and running
 * frames steps it until it ends and leaves the list, which scheduled() confirms. Speeds are chosen
 * so that the number of frames to the goal is known beforehand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ZevoTools/Motion/MotionFixture.h"
#include "ZevoTools/Move/NormalDirection.h"
#include "ZevoTools/Move/NormalMove.h"
#include "ZevoTools/Move/ScaleExtensions.h"
#include "engine/core/Object.h"

using namespace engine;
using namespace ZevoTools;
using namespace ZevoTools::Move;
using motiontest::expectNear;
using Update::ZevoUpdate;

namespace {

using AxisTasks = motiontest::MotionTest;

// The task ends inside the tolerance and leaves the value there, so x is close to 3 but not equal
// to it.
TEST_F(AxisTasks, MoveXApproachesWithoutSnappingAndKeepsTheOtherAxes) {
  SceneNode& n = node("N", {0, 7, -2});
  int ends = 0;
  auto task = NormalDirection::MoveX(n, 3);
  task->AddEndEvent([&] { ++ends; });
  frames(1);
  EXPECT_NEAR(n.localPosition().x, 3 * 5.0f / 60, 1e-5f);  // the share 5/60 of the way
  frames(300);
  EXPECT_EQ(ends, 1);
  EXPECT_LT(std::fabs(n.localPosition().x - 3), DirectionTask::Tolerance);
  EXPECT_NE(n.localPosition().x, 3);
  EXPECT_EQ(n.localPosition().y, 7);
  EXPECT_EQ(n.localPosition().z, -2);
  EXPECT_EQ(scheduled(), 0);
}

TEST_F(AxisTasks, PlusOffsetsQueuedTargetsFromTheValueWhenTaken) {
  SceneNode& n = node("N", {0, 4, 0});
  auto task = NormalDirection::MoveX(n, 0, 60);  // starts on its target: ends its first leg at once
  // The joined 1 is an offset: it is added to y = 4 when this leg becomes current, giving a goal
  // of 5.
  task->Join(1, MoveDirection::y);
  frames(1);
  EXPECT_EQ(task->CurrentData.direction(), MoveDirection::y);
  EXPECT_FLOAT_EQ(task->CurrentData.pos, 5);
  frames(1);
  EXPECT_NEAR(n.localPosition().y, 5, 1e-5f);
}

TEST_F(AxisTasks, MoveYAndMoveZReturnTheNodeAndDestroyedNodesEndSilently) {
  SceneNode& n = node("N");
  // These two return the node instead of the task, so the scheduler's count is the evidence that
  // both were registered.
  EXPECT_EQ(&NormalDirection::MoveY(n, 2), &n);
  EXPECT_EQ(&NormalDirection::MoveZ(n, 2), &n);
  EXPECT_EQ(scheduled(), 2);
  Objects::destroy(n);
  frames(4);
  EXPECT_EQ(scheduled(), 0);
}

TEST_F(AxisTasks, EndCallbacksCanBeRemoved) {
  SceneNode& n = node("N", {3, 0, 0});
  int ends = 0;
  const Callback count = [&] { ++ends; };
  // The node already stands on its target, so the task ends on the first frame; only the removal
  // keeps the callback from running.
  auto task = NormalDirection::MoveX(n, 3);
  task->AddEndEvent(count);
  EXPECT_TRUE(task->RemoveEndEvent(count));
  frames(1);
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(scheduled(), 0);
}

TEST_F(AxisTasks, MoveArrayVisitsTheNodesReversedAndEndsOnTheFirst) {
  SceneNode& a = node("A", {1, 0, 0});
  SceneNode& b = node("B", {2, 0, 0});
  SceneNode& c = node("C", {3, 0, 0});
  SceneNode& n = node("N");
  std::vector<SceneNode*> path{&a, &b, &c};
  // At 1000 units/s a step covers over 16 units, more than any leg here, so six frames are enough
  // for C, B and A.
  auto task = NormalMove::MoveArray(n, path, 1000, nullptr, nullptr, MoveType::towards, true);
  EXPECT_EQ(task->TargetPosition, (Vec3{3, 0, 0}));
  frames(6);
  EXPECT_EQ(n.position(), (Vec3{1, 0, 0}));
  EXPECT_EQ(scheduled(), 0);

  EXPECT_THROW(NormalMove::MoveArray(n, std::vector<SceneNode*>{}), std::out_of_range);
  EXPECT_EQ(scheduled(), 0);
}

TEST_F(AxisTasks, ScaleLerpMovesThePosition) {
  SceneNode& n = node("N");
  ScaleExtensions::ScaleLerp(n, {2, 2, 2}, 1000);
  frames(2);
  EXPECT_EQ(n.position(), (Vec3{2, 2, 2}));
  EXPECT_EQ(n.localScale(), (Vec3{1, 1, 1}));
}

}  // namespace
