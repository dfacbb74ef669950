#include "ZevoTools/Update/ZevoUpdate.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "ZevoTools/Timer.h"
#include "ZevoTools/Update/SchedulerFixture.h"
#include "ZevoTools/Update/UpdateTask.h"
#include "engine/core/Log.h"
#include "engine/loop/Time.h"

namespace {

using namespace ZevoTools::Update;
using zevotest::probe;
using Log = std::vector<std::string>;

class ZevoUpdateTest : public zevotest::SchedulerTest {
 protected:
  int zevoNodes() {
    int n = 0;
    // The comparison adds 1 for a matching node and 0 for others.
    eng.activeScene().forEachNode([&](engine::SceneNode& node) { n += node.name() == "Zevo Update"; });
    return n;
  }
  Log log;
};

TEST_F(ZevoUpdateTest, TypesThatSelectNoListMakeTheNodeButDropTheTask) {
  for (UpdateType type : {UpdateType::SlowUpdate, static_cast<UpdateType>(3), static_cast<UpdateType>(0)}) {
    SCOPED_TRACE(static_cast<int>(type));
    ZevoUpdate::Register(probe("A", log), type);
    eng.runFrames(3);
    // The count stays at 1 through all three passes because later registrations reuse the node
    // made by the first.
    EXPECT_EQ(zevoNodes(), 1);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(ZevoUpdate::Tasks.empty() && ZevoUpdate::LateTasks.empty() && ZevoUpdate::FixedTasks.empty());
  }
}

TEST_F(ZevoUpdateTest, RegisterWhileNotPlayingChangesNothing) {
  eng.setPlaying(false);
  ZevoUpdate::Register(probe("A", log));
  EXPECT_TRUE(ZevoUpdate::Tasks.empty());
  EXPECT_EQ(zevoNodes(), 0);
  EXPECT_EQ(ZevoUpdate::instance(), nullptr);
}

TEST_F(ZevoUpdateTest, EachStepWalksItsOwnListInRegistrationOrder) {
  auto late = probe("late", log);
  late->onTick = [&](zevotest::Probe&) { EXPECT_FALSE(eng.time().inFixedStep); };
  auto fixed = probe("fixed", log);
  fixed->onTick = [&](zevotest::Probe&) { EXPECT_TRUE(eng.time().inFixedStep); };
  ZevoUpdate::Register(late, UpdateType::lateUpdate);
  ZevoUpdate::Register(probe("A", log));
  ZevoUpdate::Register(fixed, UpdateType::fixedTime);
  ZevoUpdate::Register(probe("B", log));
  // With the fixed step as long as a frame, the second frame runs exactly one fixed step, which
  // comes before that frame's normal and late walks.
  engine::Time::setFixedDeltaTime(1.0f / 60.0f);
  eng.frame();  // first frame: frame time 0, no fixed step
  eng.frame();
  const Log expected{"A", "B", "late", "fixed", "A", "B", "late"};
  EXPECT_EQ(log, expected);
}

TEST_F(ZevoUpdateTest, DuplicatesTickTwiceAndRemoveTakesTheFirst) {
  auto a = probe("A", log);
  auto b = probe("B", log);
  ZevoUpdate::Register(a);
  ZevoUpdate::Register(b);
  ZevoUpdate::Register(a);
  eng.frame();
  EXPECT_EQ(log, (Log{"A", "B", "A"}));
  // From A, B, A the first entry goes, leaving B, A. Removing the last one instead would log A, B.
  ZevoUpdate::Remove(*a);
  log.clear();
  eng.frame();
  EXPECT_EQ(log, (Log{"B", "A"}));
}

TEST_F(ZevoUpdateTest, RemoveSearchesFrameThenFixedThenLate) {
  auto a = probe("A", log);
  ZevoUpdate::Register(a, UpdateType::lateUpdate);
  ZevoUpdate::Register(a, UpdateType::fixedTime);
  ZevoUpdate::Register(a, UpdateType::normal);
  // Each call takes the task out of one list only, so a task registered in three lists needs three
  // calls.
  ZevoUpdate::Remove(*a);
  EXPECT_EQ(ZevoUpdate::Tasks.size(), 0);
  EXPECT_EQ(ZevoUpdate::FixedTasks.size(), 1);
  ZevoUpdate::Remove(*a);
  EXPECT_EQ(ZevoUpdate::FixedTasks.size(), 0);
  EXPECT_EQ(ZevoUpdate::LateTasks.size(), 1);
  eng.frame();
  EXPECT_EQ(log, (Log{"A"}));  // still ticking in the late step
  ZevoUpdate::Remove(*a);
  ZevoUpdate::Remove(*a);  // in no list: nothing happens
  EXPECT_TRUE(ZevoUpdate::LateTasks.empty());
}

TEST_F(ZevoUpdateTest, ChangesDuringAWalk) {
  struct Case {
    const char* what;
    std::function<void(std::vector<std::shared_ptr<zevotest::Probe>>&)> arrange;
    Log frame1, frame2;
  };
  const std::vector<Case> cases = {
      {"A removes itself: B and C still tick",
       [](auto& p) { p[0]->onTick = [](zevotest::Probe& self) { ZevoUpdate::Remove(self); }; },
       {"A", "B", "C"},
       {"B", "C"}},
      {"B removes A (before it): C still ticks",
       [](auto& p) { p[1]->onTick = [a = p[0]](zevotest::Probe&) { ZevoUpdate::Remove(*a); }; },
       {"A", "B", "C"},
       {"B", "C"}},
      {"A and B remove themselves: C still ticks",
       [](auto& p) {
         for (int i : {0, 1}) p[i]->onTick = [](zevotest::Probe& self) { ZevoUpdate::Remove(self); };
       },
       {"A", "B", "C"},
       {"C"}},
      {"B removes itself and A: C still ticks",
       [](auto& p) {
         p[1]->onTick = [a = p[0]](zevotest::Probe& self) {
           ZevoUpdate::Remove(*a);
           ZevoUpdate::Remove(self);
         };
       },
       {"A", "B", "C"},
       {"C"}},
      {"A removes C (behind it): the walk only gets shorter",
       [](auto& p) { p[0]->onTick = [c = p[2]](zevotest::Probe&) { ZevoUpdate::Remove(*c); }; },
       {"A", "B"},
       {"A", "B"}},
      {"B removes A and C: the walk ends after B",
       [](auto& p) {
         p[1]->onTick = [a = p[0], c = p[2]](zevotest::Probe&) {
           ZevoUpdate::Remove(*a);
           ZevoUpdate::Remove(*c);
         };
       },
       {"A", "B"},
       {"B"}},
      {"B appends D once: D ticks at the end of the same walk",
       [](auto& p) {
         p[1]->onTick = [added = false](zevotest::Probe& self) mutable {
           if (added) return;
           added = true;
           ZevoUpdate::Register(zevotest::probe("D", *self.log));
         };
       },
       {"A", "B", "C", "D"},
       {"A", "B", "C", "D"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zevotest::clearSchedulerLists();
    log.clear();
    std::vector<std::shared_ptr<zevotest::Probe>> p{probe("A", log), probe("B", log), probe("C", log)};
    c.arrange(p);
    for (auto& t : p) ZevoUpdate::Register(t);
    eng.frame();
    EXPECT_EQ(log, c.frame1);
    log.clear();
    eng.frame();
    EXPECT_EQ(log, c.frame2);
  }
}

TEST_F(ZevoUpdateTest, TasksEndingInFrontOfOthersNeverCostThemATick) {
  // Tasks that end on various frames stand in front of a probe and a timer of 0.75 s: the probe
  // ticks on every frame and the timer rings on the frame whose game time reaches 0.75 s.
  struct Case {
    int finishing;  // tasks in front
    int lastFrame;  // the i-th ends after i % lastFrame + 1 ticks
  };
  for (const Case c : {Case{1, 1}, Case{30, 30}, Case{30, 5}, Case{200, 45}}) {
    SCOPED_TRACE(testing::Message() << c.finishing << " tasks ending within " << c.lastFrame << " frames");
    zevotest::clearSchedulerLists();
    log.clear();
    for (int i = 0; i < c.finishing; ++i) {
      auto ticksLeft = std::make_shared<int>(i % c.lastFrame + 1);
      ZevoUpdate::Register(std::make_shared<UpdateTask>([] {}, [ticksLeft] { return --*ticksLeft > 0; }));
    }
    ZevoUpdate::Register(probe("probe", log));
    const double start = engine::Time::timeAsDouble();
    double rang = -1;
    auto timer = ZevoTools::Timer::Create(0.75f, [&] { rang = engine::Time::timeAsDouble() - start; });
    eng.frame();  // frame time 0
    for (int f = 1; f <= 60; ++f) eng.frame();
    EXPECT_EQ(log.size(), 61u);
    EXPECT_NEAR(rang, 0.75, 1e-6);
  }
}

TEST_F(ZevoUpdateTest, ATaskThatDropsItsLastOwnerSurvivesItsOwnTick) {
  // The list holds the only reference; removing itself must not free it while it still runs.
  bool ranAfterRemove = false;
  {
    // The block ends this local reference, leaving the list as the only owner before the frame
    // runs.
    auto a = probe("A", log);
    a->onTick = [&ranAfterRemove](zevotest::Probe& self) {
      ZevoUpdate::Remove(self);
      self.name = "A after remove";  // touches the task after its list let go of it
      ranAfterRemove = true;
    };
    ZevoUpdate::Register(a);
  }
  // A weak pointer observes the task without owning it, so it cannot keep the task alive and hide
  // an early release.
  std::weak_ptr<ZevoTools::Update::ITickable> watch = ZevoUpdate::Tasks[0];
  eng.frame();
  EXPECT_TRUE(ranAfterRemove);
  EXPECT_TRUE(watch.expired());  // released once the walk ended
}

TEST_F(ZevoUpdateTest, AFailingTickEndsTheWalkForThatStep) {
  engine::CapturedLog captured;
  engine::log::setStderrEnabled(false);
  auto a = probe("A", log);
  a->onTick = [](zevotest::Probe&) { throw std::runtime_error("boom"); };
  ZevoUpdate::Register(a);
  ZevoUpdate::Register(probe("B", log));
  // The exception stays inside the frame call. B gets no tick because the walk stops at A.
  eng.frame();
  engine::log::setStderrEnabled(true);
  EXPECT_EQ(log, (Log{"A"}));
  // The depth must return to 0 even when a tick throws, or the scheduler would still count itself
  // as inside a walk.
  EXPECT_EQ(TaskList::walkDepth(), 0);
}

TEST_F(ZevoUpdateTest, ListsSurviveASceneLoadButWaitForTheNextRegister) {
  eng.setBuildList({{"one", {}, [](engine::Scene&) {}}, {"two", {}, [](engine::Scene&) {}}});
  ZevoUpdate::Register(probe("A", log));
  eng.frame();
  ASSERT_EQ(log, (Log{"A"}));
  eng.loadScene(1);
  eng.frame();  // the load happens at the end of this frame, after A ticked
  log.clear();
  eng.runFrames(3);
  // The ticker was destroyed with its scene, so A stays in the static list with nothing to walk
  // it.
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(ZevoUpdate::instance(), nullptr);
  EXPECT_EQ(ZevoUpdate::Tasks.size(), 1);

  // Registering B creates a new ticker in the current scene, and that also revives A, which kept
  // its place ahead of B.
  ZevoUpdate::Register(probe("B", log));
  eng.frame();
  EXPECT_EQ(log, (Log{"A", "B"}));
  EXPECT_EQ(zevoNodes(), 1);
}

TEST_F(ZevoUpdateTest, ASecondTickerPlacedByHandWalksTheSameLists) {
  ZevoUpdate::Register(probe("A", log));
  // Register has already made one ticker. Both walk the same static list, so A ticks twice per
  // frame.
  eng.activeScene().createNode("By hand").addComponent<ZevoUpdate>();
  eng.frame();
  EXPECT_EQ(log, (Log{"A", "A"}));
}

TEST_F(ZevoUpdateTest, WalksHaveNoSixteenBitLimit) {
  int ticks = 0;
  struct Counter : ITickable {
    explicit Counter(int& n) : n(&n) {}
    void Tick() override { ++*n; }
    std::int32_t InstanceId() const override { return 0; }
    int* n;
  };
  // 40000 is above 32767, the largest signed 16-bit value, so an index of that width could not
  // reach the end.
  for (int i = 0; i < 40000; ++i) ZevoUpdate::Register(std::make_shared<Counter>(ticks));
  eng.frame();
  EXPECT_EQ(ticks, 40000);
}

}  // namespace
