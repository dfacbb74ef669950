/*
 * Checks the scheduler's tasks: repeating ones, ones that stop at a time and ones that wait for a
 * condition, alone and with joined stages. The factories register a task in `ZevoUpdate::Tasks`,
 * and `eng.frame()` ticks that list. A repeating task runs its callback first and tests its
 * condition after, so a condition that is false from the start still allows one call. The list is
 * static and outlives an engine, so it is cleared between tests and between cases.
 */
#include "ZevoTools/Update/RegisterUpdate.h"

#include <gtest/gtest.h>

#include "ZevoTools/Update/SchedulerFixture.h"
#include "engine/loop/Time.h"

namespace {

using namespace ZevoTools;
using namespace ZevoTools::Update;
using Log = std::vector<std::string>;

class UpdateTaskTest : public zevotest::SchedulerTest {
 protected:
  /// A callback that logs `what` with the frame number.
  Callback note(std::string what) {
    return [this, what] { log.push_back(what + "@" + std::to_string(engine::Time::frameCount())); };
  }
  Log log;
};

TEST_F(UpdateTaskTest, ConditionFalseAfterKTicksRunsTheCallbackKTimesThenTheEnd) {
  for (int k : {1, 3}) {
    SCOPED_TRACE(k);
    zevotest::clearSchedulerLists();
    int calls = 0;
    bool registeredAtEnd = false;
    // Declared ahead of the assignment because the end callback captures the pointer by reference
    // and follows it only at a later tick, when it is set.
    std::shared_ptr<UpdateTask> task;
    task = RegisterUpdate::UpdateWhile([&] { ++calls; }, [&] { return calls < k; },
                                       [&] { registeredAtEnd = ZevoUpdate::Tasks.contains(*task); });
    // With k = 3 the third call makes 3 < 3 false and ends the task; the spare frames would show a
    // call too many.
    for (int f = 0; f < k + 2; ++f) eng.frame();
    EXPECT_EQ(calls, k);
    EXPECT_TRUE(registeredAtEnd);  // the end callback runs before the removal
    EXPECT_FALSE(ZevoUpdate::Tasks.contains(*task));
  }
}

TEST_F(UpdateTaskTest, JoinedStagesRunOneAfterAnotherAndTheEndComesLast) {
  int s1 = 0, s2 = 0;
  // The end callback is given with the first stage yet waits for the joined one: s1 takes two
  // ticks and s2 the next two.
  auto task = RegisterUpdate::UpdateWhile(
      [&] {
        ++s1;
        log.push_back("s1");
      },
      [&] { return s1 < 2; }, [&] { log.push_back("end"); });
  task->Join(
      [&] {
        ++s2;
        log.push_back("s2");
      },
      [&] { return s2 < 2; });
  eng.runFrames(6);
  // Stage 2 starts at the tick after stage 1 ended; the end follows the last tick of stage 2.
  EXPECT_EQ(log, (Log{"s1", "s1", "s2", "s2", "end"}));
}

TEST_F(UpdateTaskTest, DisposeBeforeTheEndSkipsTheEndCallback) {
  bool ended = false;
  int calls = 0;
  auto task = RegisterUpdate::UpdateWhile([&] { ++calls; }, [] { return true; }, [&] { ended = true; });
  eng.runFrames(2);
  task->Dispose();
  task->Dispose();  // no longer registered: nothing happens
  eng.runFrames(2);
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(ended);
}

TEST_F(UpdateTaskTest, UpdateTillRunsThroughTheFirstTickAtItsEndTime) {
  struct Case {
    float endTime;
    int expectedCalls;
  };
  // Frames run at game time 0, 1/60, 2/60...; a past end time still gets its one call.
  for (const Case& c : {Case{-1.0f, 1}, Case{0.0f, 1}, Case{2.0f / 60.0f + 0.001f, 4}}) {
    SCOPED_TRACE(c.endTime);
    zevotest::clearSchedulerLists();
    // A fresh engine puts game time back to 0. For an end time just over 2/60, the ticks at 0,
    // 1/60 and 2/60 are early and the one at 3/60 is the last, which makes 4 calls.
    engine::Engine local;
    int calls = 0;
    bool ended = false;
    RegisterUpdate::UpdateTill(
        nullptr, [&] { ++calls; }, c.endTime, [&] { ended = true; });
    local.runFrames(8);
    EXPECT_EQ(calls, c.expectedCalls);
    EXPECT_TRUE(ended);
  }
}

TEST_F(UpdateTaskTest, GenericStagesCarryTheirSendersToTheEnd) {
  engine::SceneNode& first = eng.activeScene().createNode("first");
  engine::SceneNode& second = eng.activeScene().createNode("second");
  std::vector<engine::SceneNode*> seen;
  engine::SceneNode* endedWith = nullptr;
  // Both flags start false, so each condition fails the first time it is asked and each stage gets
  // one call.
  bool once = false, twice = false;
  auto task = RegisterUpdate::UpdateWhile<engine::SceneNode*>(
      &first, [&](engine::SceneNode* n) { seen.push_back(n); }, [&] { return std::exchange(once, false); },
      [&](engine::SceneNode* n) { endedWith = n; });
  task->Join([&](engine::SceneNode* n) { seen.push_back(n); }, [&] { return std::exchange(twice, false); }, &second);
  EXPECT_EQ(task->InstanceId(), first.id());
  eng.runFrames(3);
  EXPECT_EQ(seen, (std::vector<engine::SceneNode*>{&first, &second}));
  EXPECT_EQ(endedWith, &second);  // the last stage's sender, not the task's own
}

TEST_F(UpdateTaskTest, InstanceIdsOfTheFactories) {
  engine::SceneNode& node = eng.activeScene().createNode("n");
  engine::SceneNode& gone = eng.activeScene().createNode("gone");
  engine::Objects::destroyImmediate(gone);
  auto cb = [] {};
  auto yes = [] { return true; };
  EXPECT_EQ(RegisterUpdate::UpdateWhile(cb, yes)->InstanceId(), 0);
  EXPECT_EQ(RegisterUpdate::UpdateWhile(cb, yes, {}, &node)->InstanceId(), node.id());
  EXPECT_EQ(RegisterUpdate::UpdateWhile(&node, cb, yes)->InstanceId(), node.id());
  // A destroyed sender gives id 0, the same as no sender.
  EXPECT_EQ(RegisterUpdate::UpdateWhile(&gone, cb, yes)->InstanceId(), 0);
  EXPECT_EQ(RegisterUpdate::UpdateTill(&node, cb, 5.0f)->InstanceId(), node.id());
  EXPECT_EQ(RegisterUpdate::WaitUntil(yes, cb).InstanceId(), 0);
  EXPECT_EQ(RegisterUpdate::UpdateWhile<int>(
                7, [](int) {}, yes)
                ->InstanceId(),
            0);
}

TEST_F(UpdateTaskTest, WaitUntilRunsWhenTrueAndTestsAJoinedStageNextTick) {
  bool ready = false;
  WaitUntilTask w = RegisterUpdate::WaitUntil([&] { return ready; }, note("first"));
  // This condition is true all along, but it is first tested on the tick after the first stage
  // ran, hence frame 4 and not 3.
  w.Join([] { return true; }, note("second"));
  eng.runFrames(2);
  EXPECT_TRUE(log.empty());
  ready = true;
  eng.runFrames(3);
  EXPECT_EQ(log, (Log{"first@3", "second@4"}));
  EXPECT_TRUE(ZevoUpdate::Tasks.empty());
}

TEST_F(UpdateTaskTest, DisposingTheCallersWaitUntilCopyWorksOnlyOnTheFirstStage) {
  struct Case {
    int framesBeforeDispose;
    bool stillRegistered;
  };
  for (const Case& c : {Case{1, false}, Case{2, true}}) {
    SCOPED_TRACE(c.framesBeforeDispose);
    zevotest::clearSchedulerLists();
    int frame = 0;
    WaitUntilTask w = RegisterUpdate::WaitUntil([&] { return frame >= 2; }, [] {});  // true at frame 2
    // Joining after registration still reaches the registered task, because copies share one queue
    // of stages.
    w.Join([] { return false; }, [] {});
    for (int f = 0; f < c.framesBeforeDispose; ++f) {
      ++frame;
      eng.frame();
    }
    // Dispose works on a registered task equal to this copy. After frame 1 the two still match and
    // the task goes; at frame 2 the registered one has moved on to its second stage and no longer
    // matches.
    w.Dispose();
    EXPECT_EQ(ZevoUpdate::Tasks.size(), c.stillRegistered ? 1 : 0);
  }
}

TEST_F(UpdateTaskTest, WaitUntilCopiesCompareByFields) {
  Predicate p = [] { return false; };
  Callback a = [] {};
  WaitUntilTask x(p, a, 3);
  WaitUntilTask copy = x;
  EXPECT_TRUE(copy == x);
  EXPECT_FALSE(WaitUntilTask(p, a, 3) == x);  // its own queue
  EXPECT_FALSE(WaitUntilTask([] { return false; }, a, 3) == WaitUntilTask(p, a, 3));
  ZevoUpdate::Register(x);
  EXPECT_TRUE(ZevoUpdate::Tasks.contains(copy));
  EXPECT_FALSE(ZevoUpdate::Tasks.contains(WaitUntilTask(p, a, 3)));
}

}  // namespace
