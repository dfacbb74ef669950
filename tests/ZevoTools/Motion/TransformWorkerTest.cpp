/*
 * Drives nodes along positions, rotations, scales and whole paths, and checks where they end up
 * and how often the end callback fires. A test builds nodes through the fixture, starts a worker
 * or a path, steps simulated frames and then reads the node, the callback count and scheduled(),
 * the number of tasks still running. Single moves run through a worker that is started by hand,
 * while a path schedules its first leg itself and queues the rest. Running tasks sit in the shared
 * ZevoUpdate lists, so cases within one test body must clear them first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ZevoTools/Motion/MotionFixture.h"
#include "ZevoTools/Move/MoveTask.h"
#include "ZevoTools/Move/TransformationArrayData.h"
#include "ZevoTools/Move/TranslateExtensions.h"

using namespace engine;
using namespace ZevoTools;
using namespace ZevoTools::Move;
using motiontest::expectNear;
using motiontest::kDt;
using Update::ZevoUpdate;

namespace {

using TransformWorkers = motiontest::MotionTest;

TEST_F(TransformWorkers, LocalLerpGlidesToTheSeatAndReportsOnce) {
  SceneNode& seat = node("Seat", {5, 0, 5});
  SceneNode& winner = node("Winner", {0, 3, 0}, &seat);
  int ends = 0;
  // Rotation and scale fields are set but not flagged: no task may be built for them.
  const RTS rts({0, 1, 0}, Quat::fromEuler(0, 90, 0), {4, 4, 4}, 1, 3, 3);
  TransformWorker worker = TranslateExtensions::TransformationLerp(
      winner, rts, TransposeFlags::position | TransposeFlags::isLocal, MoveType::lerp, nullptr, [&] { ++ends; });
  EXPECT_FALSE(worker.rotateTask());
  EXPECT_FALSE(worker.scaleTask());
  // A part without a task counts as done from the outset, so only the position is still open.
  EXPECT_TRUE(worker.rotated() && worker.scaled() && !worker.moved());
  worker.Start();
  worker.Start();  // a second start registers nothing more
  EXPECT_EQ(scheduled(), 1);
  frames(1);
  // The gap is 3 - 1 = 2 and the position speed is 1, so one lerp frame closes 2 x 1 x kDt.
  expectNear(winner.localPosition(), {0, 3 - 2 * kDt, 0});
  frames(600);
  // A proportional step only shrinks the gap, so the single end report depends on the worker's own
  // test for having arrived.
  EXPECT_EQ(winner.localPosition(), (Vec3{0, 1, 0}));
  EXPECT_EQ(winner.localScale(), (Vec3{1, 1, 1}));
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(worker.moved());
}

TEST_F(TransformWorkers, PlusOffsetsFromWhereTheNodeStood) {
  SceneNode& n = node("N", {1, 2, 3});
  // With isPlus the position is an offset: (1, 2, 3) + (0, 0, 2) gives (1, 2, 5). Speed 1000 is
  // large enough to arrive within the two frames.
  TranslateExtensions::TransformationLerp(n, RTS({0, 0, 2}, {}, {}, 1000, 3, 3),
                                          TransposeFlags::position | TransposeFlags::isPlus)
      .Start();
  frames(2);
  EXPECT_EQ(n.position(), (Vec3{1, 2, 5}));
}

TEST_F(TransformWorkers, AllPartsAlreadyThereEndOnTheFirstTicksAndReportOnce) {
  SceneNode& n = node("N", {1, 1, 1});
  n.setLocalRotation(Quat::fromEuler(0, 45, 0));
  int ends = 0;
  // Takes the node's present pose as the target, so all three tasks start with nothing left to do.
  const RTS here(n, 3.0f);
  auto worker = TranslateExtensions::TransformationLerp(
      n, here, TransposeFlags::position | TransposeFlags::rotation | TransposeFlags::scale, MoveType::towards, nullptr,
      [&] { ++ends; });
  worker.Start();
  frames(3);
  // Three tasks finish, but the callback belongs to the worker as a whole and fires once.
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(scheduled(), 0);
  EXPECT_TRUE(worker.moved() && worker.rotated() && worker.scaled());
}

TEST_F(TransformWorkers, WorkerWithoutTasksNeverReports) {
  SceneNode& n = node("N");
  bool ended = false;
  // isLocal alone selects no part, so no task is built. The end report comes from finishing tasks,
  // so a caller must not wait for it here.
  auto worker = TranslateExtensions::TransformationLerp(n, RTS(), TransposeFlags::isLocal, MoveType::towards, nullptr,
                                                        [&] { ended = true; });
  worker.Start();
  frames(3);
  EXPECT_FALSE(ended);
  EXPECT_EQ(scheduled(), 0);
}

TEST_F(TransformWorkers, DroppedWorkerKeepsRunningAndFreesItselfAfterTheEnd) {
  SceneNode& n = node("N");
  // The use count of this pointer shows whether the callback that captured it still exists; the
  // weak pointer below does the same for the task.
  auto flag = std::make_shared<int>(0);
  std::weak_ptr<MoveTask> task;
  {
    // The worker leaves scope before any frame runs, so the scheduled task must keep alive
    // whatever it needs to finish and report.
    auto worker = TranslateExtensions::TransformationLerp(n, RTS({0, 0, 1}, {}, {}, 1000, 3, 3),
                                                          TransposeFlags::position, MoveType::towards, nullptr,
                                                          [flag] { ++*flag; });
    task = worker.moveTask();
    worker.Start();
  }
  frames(2);
  EXPECT_EQ(*flag, 1);
  EXPECT_TRUE(task.expired());     // no cycle keeps the finished task alive
  EXPECT_EQ(flag.use_count(), 1);  // and the end callback was released
}

// Path legs: durations are timePerPoint x (leg length / mean leg length).
TEST_F(TransformWorkers, PathLegsAreTimedByTheirLength) {
  struct Case {
    float secondNodeZ, thirdNodeZ;
    float firstLeg, secondLeg;
  };
  // With 2 as the time per point, the second case gives 2 x 1/2 = 1 and 2 x 3/2 = 3.
  const Case cases[] = {
      {2, 4, 2, 2},  // equally spaced
      {1, 4, 1, 3},  // lengths 1 and 3, mean 2
  };
  for (const Case& c : cases) {
    // The checks below read Tasks[0], so nothing from the previous case may remain in the list.
    motiontest::MotionTest::clearLists();
    std::vector<Ref<SceneNode>> path{&node("P0", {0, 0, 0}), &node("P1", {0, 0, c.secondNodeZ}),
                                     &node("P2", {0, 0, c.thirdNodeZ})};
    SceneNode& traveller = node("T", {10, 0, 0});
    TransformationArrayData data(path, 2);
    // The anchor is added to each target, which is why the traveller stops one unit above the
    // nodes.
    data.anchor = {0, 1, 0};
    int ends = 0;
    TranslateExtensions::TransformationAray(traveller, data, TransposeFlags::position, [&] { ++ends; });

    ASSERT_EQ(scheduled(), 1);
    auto* first = dynamic_cast<MoveTask*>(ZevoUpdate::Tasks[0].get());
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->MoveSpeed, c.firstLeg);
    EXPECT_EQ(first->TargetPosition, (Vec3{0, 1, 0}));
    // Three nodes make two legs: one is running and the other waits in the queue.
    ASSERT_EQ(data.workerManager()->queuedWorkers(), 1);

    // Leg 0 ends by its duration at the latest (earlier by the reached test), and leg 1 starts.
    for (int f = 0; f < c.firstLeg * 60 + 2 && ZevoUpdate::Tasks[0].get() == first; ++f) frames(1);
    EXPECT_EQ(traveller.position(), (Vec3{0, 1, 0}));
    ASSERT_EQ(scheduled(), 1);
    auto* second = dynamic_cast<MoveTask*>(ZevoUpdate::Tasks[0].get());
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(second->MoveSpeed, c.secondLeg);
    frames(c.secondLeg * 60 + 2);
    EXPECT_EQ(traveller.position(), (Vec3{0, 1, c.secondNodeZ}));  // the last node is never a target
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(scheduled(), 0);
  }
}

TEST_F(TransformWorkers, PathWithoutLegsEndsAtOnceAndASecondRunRepeatsIt) {
  SceneNode& traveller = node("T");
  int ends = 0;
  // One node makes no leg, so the callback runs inside Proceed, before any frame.
  TransformationArrayData lone({&node("P0", {1, 0, 0})}, 1);
  lone.Proceed(traveller, TransposeFlags::position, [&] { ++ends; });
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(scheduled(), 0);

  SceneNode& same = node("S", {3, 0, 0});
  TransformationArrayData still({&same, &same}, 1);  // a leg of length 0: no division by zero
  still.Proceed(traveller, TransposeFlags::position, [&] { ++ends; });
  frames(70);
  EXPECT_EQ(traveller.position(), (Vec3{3, 0, 0}));
  // Moves the traveller away again, so that the second run of the same data has to bring it back.
  traveller.setPosition({});
  still.Proceed(traveller, TransposeFlags::position, [&] { ++ends; });
  frames(70);
  EXPECT_EQ(traveller.position(), (Vec3{3, 0, 0}));
  EXPECT_EQ(ends, 3);
}

}  // namespace
