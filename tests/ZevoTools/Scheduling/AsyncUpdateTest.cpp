#include "ZevoTools/AsyncUpdate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZevoTools/ZevoToolsBase.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"

namespace {

using namespace ZevoTools;

struct Host : engine::SceneComponent {};

struct Mark {
  std::string what;
  std::int64_t frame;
  double game;
  double real;
};

class AsyncUpdateTest : public ::testing::Test {
 protected:
  Callback mark(std::string what) {
    return [this, what] {
      marks.push_back({what, engine::Time::frameCount(), engine::Time::timeAsDouble(), engine::Time::unscaledTime()});
    };
  }
  const Mark& at(const std::string& what) const {
    for (const Mark& m : marks)
      if (m.what == what) return m;
    throw std::out_of_range("no mark " + what);
  }
  /// Ran on the first frame at or after the deadline: within one frame step of it.
  static void expectReached(double actual, double deadline, double step) {
    EXPECT_GE(actual, deadline - 1e-6);
    EXPECT_LT(actual, deadline + step + 1e-6);
  }

  engine::Engine eng;
  Host& host = eng.activeScene().createNode("host").addComponent<Host>();
  std::vector<Mark> marks;
};

TEST_F(AsyncUpdateTest, ZeroDelaysRunInsideTheCallAndReturnTheDefaultData) {
  const CoroutineData<int> byFrames = AsyncUpdate::Delay(host, 0, mark("frames"));
  const CoroutineData<float> bySeconds = AsyncUpdate::Delay(host, 0.0f, mark("seconds"));
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].frame, 0);
  EXPECT_FALSE(byFrames.hasQueue());
  EXPECT_FALSE(bySeconds.hasQueue());
  EXPECT_EQ(byFrames.current(), nullptr);

  // Add on the default data queues nothing: no routine is behind it to run the entry.
  CoroutineData<int> chained = AsyncUpdate::Delay(host, 0, mark("again")).Add(mark("never"), 1);
  EXPECT_FALSE(chained.hasQueue());
  eng.runFrames(5);
  EXPECT_THROW(at("never"), std::out_of_range);
}

TEST_F(AsyncUpdateTest, StartsThatRunTheFirstEntryAtOnceOrAFrameLater) {
  AsyncUpdate::Delay(host, -2, mark("negative frames"));  // the routine's first step runs it
  engine::WiredEvent event;
  event.addListener(mark("wired"));
  CoroutineDataWired<int> wired = AsyncUpdate::Delay(host, 0, event);
  wired.Add(event, 0);  // added after the routine ended: never runs
  CoroutineData<float> unscaled = AsyncUpdate::DelayUnscaled(host, 0.0f, mark("unscaled"));
  EXPECT_TRUE(unscaled.hasQueue());
  EXPECT_EQ(marks.size(), 2u);  // negative frames and wired, inside their calls
  eng.runFrames(3);
  EXPECT_EQ(at("unscaled").frame, 1);  // a zero game-time pause still lasts to the next frame
  EXPECT_EQ(marks.size(), 3u);
}

TEST_F(AsyncUpdateTest, FrameChainPausesAtTheEndOfFrameBetweenEntries) {
  AsyncUpdate::Delay(host, 2, mark("a")).Add(mark("b"), 0).Add(mark("c"), 5);
  eng.runFrames(10);
  // Two one-frame pauses; then a's delay (2) in end-of-frame pauses; c with b, as b's delay is 0.
  EXPECT_EQ(at("a").frame, 2);
  EXPECT_EQ(at("b").frame, at("a").frame + 1);
  EXPECT_EQ(at("c").frame, at("b").frame);
  EXPECT_EQ(marks.size(), 3u);
}

TEST_F(AsyncUpdateTest, SecondChainsWaitGameThenRealTimeAndUnscaledWaitsGameTimeOnly) {
  engine::Time::setTimeScale(0.5f);  // game time runs at half the real rate
  const double realStep = 1.0 / 60, gameStep = 0.5 / 60;
  eng.frame();
  AsyncUpdate::Delay(host, 1.0f, mark("a")).Add(mark("b"), 2.0f).Add(mark("c"), 3.0f);
  AsyncUpdate::DelayUnscaled(host, 1.0f, mark("ua")).Add(mark("ub"), 2.0f).Add(mark("uc"), 3.0f);
  const double start = engine::Time::timeAsDouble();
  eng.runFrames(60 * 12);
  expectReached(at("a").game, start + 1.0, gameStep);
  expectReached(at("b").real, at("a").real + 1.0, realStep);
  expectReached(at("c").real, at("b").real + 2.0, realStep);
  expectReached(at("ua").game, start + 1.0, gameStep);
  expectReached(at("ub").game, at("ua").game + 1.0, gameStep);
  expectReached(at("uc").game, at("ub").game + 2.0, gameStep);
  EXPECT_EQ(marks.size(), 6u);
}

TEST_F(AsyncUpdateTest, EntriesAddedWhileTheRoutineWaitsAreRun) {
  CoroutineData<float> data = AsyncUpdate::Delay(host, 0.5f, mark("a"));
  eng.runFrames(5);
  data.Add(mark("b"), 0.25f);
  data.Dispose();  // the caller's copy only: the routine keeps its queue
  eng.runFrames(60);
  EXPECT_EQ(marks.size(), 2u);
}

TEST_F(AsyncUpdateTest, RepeatingUpdateRunsFirstAtOnceAndEndsOnItsCondition) {
  int runs = 0;
  AsyncUpdate::Update(
      host, 0.1f, [&] { ++runs; }, [] { return true; }, mark("end"));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(marks.size(), 1u);  // same step, no pause

  int more = 0;
  AsyncUpdate::Update(
      host, 0.1f, [&] { ++more; }, [&] { return more == 3; });
  eng.runFrames(30);
  EXPECT_EQ(more, 3);
}

TEST_F(AsyncUpdateTest, DoForRunsCountTimesWithAPauseAfterEach) {
  int runs = 0;
  std::vector<double> when;
  engine::RoutineHandle h = host.startRoutine(ZevoToolsBase::DoFor(
      [&] {
        ++runs;
        when.push_back(engine::Time::unscaledTime());
      },
      3, 0.5f));
  double endedAt = -1;
  for (int f = 0; f < 120 && endedAt < 0; ++f) {
    eng.frame();
    if (h.finished()) endedAt = engine::Time::unscaledTime();
  }
  ASSERT_EQ(runs, 3);
  // Each pause lasts its full length from where the last run left off.
  EXPECT_EQ(when[0], 0.0);
  expectReached(when[1], when[0] + 0.5, 1.0 / 60);
  expectReached(when[2], when[1] + 0.5, 1.0 / 60);
  expectReached(endedAt, when[2] + 0.5, 1.0 / 60);

  int none = 0;
  EXPECT_TRUE(host.startRoutine(ZevoToolsBase::DoFor([&] { ++none; }, 0)).finished());
  EXPECT_EQ(none, 0);
}

TEST_F(AsyncUpdateTest, DelayNewWaitsRealTimeAndHandsBackTheRoutine) {
  engine::Time::setTimeScale(0.0f);  // game time stands still; the delay is real time
  engine::RoutineHandle h = AsyncUpdate::DelayNew(host, 0.58f, mark("idle"));
  EXPECT_FALSE(h.finished());
  eng.runFrames(60);
  expectReached(at("idle").real, 0.58, 1.0 / 60);
  EXPECT_TRUE(h.finished());
}

}  // namespace
