/*
 * Drives timers by whole frames and checks when they fire, whether they reset and whether they
 * stay in the scheduler's task list. A timer counts down by frame time and fires at a tick with
 * 0.01 s or less left. A timer that fires without resetting leaves `ZevoUpdate::Tasks`, which is
 * where the tests look for it.
 */
#include "ZevoTools/Timer.h"

#include <gtest/gtest.h>

#include "ZevoTools/Update/SchedulerFixture.h"
#include "engine/loop/Time.h"

namespace {

using namespace ZevoTools;
using ZevoTools::Update::ZevoUpdate;

class TimerTest : public zevotest::SchedulerTest {
 protected:
  bool registered(const Timer& t) { return ZevoUpdate::Tasks.contains(t); }
};

TEST_F(TimerTest, FiringAndResetCases) {
  struct Case {
    const char* what;
    float defaultTime;
    bool otoReset;
    int frames;
    int expectedFires;
    bool registeredAfter;
  };
  // 60 frames per second; the first frame has frame time 0.
  const Case cases[] = {
      {"one second, once", 1.0f, false, 180, 1, false},
      {"one second, again and again", 1.0f, true, 60 * 3 + 1, 3, true},
      {"zero time fires every frame", 0.0f, true, 10, 10, true},
      {"negative time fires every frame", -1.0f, true, 10, 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zevotest::clearSchedulerLists();
    // A new engine per case starts game time at 0, on which the firing times below depend. For the
    // repeating second, 181 frames end at time 3.0, so it fires at about 1, 2 and 3 s.
    engine::Engine local;
    int fires = 0;
    std::vector<float> firedAt;
    auto timer = Timer::Create(
        c.defaultTime,
        [&] {
          ++fires;
          firedAt.push_back(engine::Time::time());
        },
        0, c.otoReset);
    local.runFrames(c.frames);
    EXPECT_EQ(fires, c.expectedFires);
    EXPECT_EQ(registered(*timer), c.registeredAfter);
    if (c.defaultTime == 1.0f) {
      // Fires on the first frame at which 0.01 s or less is left.
      EXPECT_NEAR(firedAt.at(0), 1.0f - 0.01f, 1.0f / 60.0f);
      EXPECT_GE(firedAt.at(0), 0.99f - 1e-4f);
    }
  }
}

TEST_F(TimerTest, NegativeTimeStoresZeroAndFiresAtTheNextTick) {
  int fires = 0;
  auto timer = Timer::Create(10.0f, [&] { ++fires; });
  timer->setTime(-5.0f);
  EXPECT_EQ(timer->time(), 0.0f);
  eng.frame();
  EXPECT_EQ(fires, 1);
}

TEST_F(TimerTest, StopFreezesTheCountdownButNotTheFiring) {
  int fires = 0;
  auto timer = Timer::Create(
      0.5f, [&] { ++fires; }, 0, true);
  eng.runFrames(5);
  timer->Stop();
  const float frozen = timer->time();
  eng.runFrames(60);
  EXPECT_EQ(timer->time(), frozen);
  EXPECT_EQ(fires, 0);
  // 0.005 s is within the 0.01 s limit, so the next tick fires although the countdown is stopped.
  timer->setTime(0.005f);  // due while stopped
  eng.frame();
  EXPECT_EQ(fires, 1);
  EXPECT_EQ(timer->time(), 0.5f);  // reset, still stopped
}

TEST_F(TimerTest, WithoutAnEndCallbackItCountsToZeroAndStays) {
  auto timer = Timer::Create(0.1f);
  EXPECT_FALSE(timer->TimeHasCome());
  eng.runFrames(20);
  EXPECT_TRUE(timer->TimeHasCome());
  EXPECT_EQ(timer->time(), 0.0f);
  EXPECT_TRUE(registered(*timer));
}

TEST_F(TimerTest, TheResetFlagIsReadBeforeTheCallbackRuns) {
  std::shared_ptr<Timer> timer;
  timer = Timer::Create(
      0.0f, [&] { timer->OtoReset = true; }, 0, false);
  // The flag was false when the tick read it, so the timer is removed even though the callback
  // sets it to true.
  eng.frame();
  EXPECT_FALSE(registered(*timer));
  EXPECT_TRUE(timer->OtoReset);
}

}  // namespace
