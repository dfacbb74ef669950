// Routines: where each wait resumes, under a time scale, and how routines die with their host.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/loop/RoutineRunner.h"
#include "engine/scene/Reflection.h"

using namespace engine;

namespace {

struct Host : SceneComponent {};

// Frames are 1/64 s (exact in binary), game time runs at half speed: 1/128 s per frame.
struct TimedEngine {
  Engine eng;
  Host* host;
  TimedEngine() {
    eng.time().targetFrameRate = 64;
    eng.time().timeScale = 0.5f;
    host = &eng.activeScene().createNode("host").addComponent<Host>();
  }
};

Routine recordAfter(std::vector<std::int64_t>& out, int kind, float seconds) {
  out.push_back(Time::frameCount());  // runs at once, inside startRoutine
  switch (kind) {
    case 0: co_await NextFrame{}; break;
    case 1: co_await EndOfFrame{}; break;
    case 2: co_await WaitForSeconds{seconds}; break;
    default: co_await WaitForSecondsRealtime{seconds}; break;
  }
  out.push_back(Time::frameCount());
}

}  // namespace

TEST(Routine, EachWaitResumesWhereTheFrameSaysUnderTimeScaleHalf) {
  struct Case {
    const char* name;
    int kind;
    float seconds;
    std::int64_t resumedFrame;
  };
  // Started during frame 1's frame hooks. Game time at frame k is (k-1)/128, real time (k-1)/64.
  const Case cases[] = {
      {"next frame", 0, 0, 2},
      {"end of frame", 1, 0, 1},
      {"0.25 s game time", 2, 0.25f, 33},
      {"0.25 s real time", 3, 0.25f, 17},
      {"0 s waits a frame", 2, 0.0f, 2},
  };
  for (const Case& c : cases) {
    TimedEngine t;
    std::vector<std::int64_t> frames;
    struct Starter : SceneComponent {
      std::function<void()> go;
      void update() override {
        if (go) go();
        go = nullptr;
      }
    };
    auto& s = t.eng.activeScene().createNode("s").addComponent<Starter>();
    s.go = [&] { t.host->startRoutine(recordAfter(frames, c.kind, c.seconds)); };
    for (int i = 0; i < 40; ++i) t.eng.frame();
    ASSERT_EQ(frames.size(), 2u) << c.name;
    EXPECT_EQ(frames[0], 1) << c.name;
    EXPECT_EQ(frames[1], c.resumedFrame) << c.name;
  }
}

TEST(Routine, WaitsBySecondsResumeOnTheFrameTheirTimeIsReached) {
  // Started during frame 1 (game time 0): a wait of T s resumes on the first frame whose game
  // time is T, though the clock's sum of frame times falls a hair short of it on some frames.
  for (int fps : {30, 60, 144}) {
    for (float seconds : {0.1f, 0.25f, 0.5f, 1.5f, 2.0f, 3.0f}) {
      SCOPED_TRACE(testing::Message() << seconds << " s at " << fps << " fps");
      Engine eng;
      eng.time().targetFrameRate = fps;
      Host& host = eng.activeScene().createNode("host").addComponent<Host>();
      std::vector<std::int64_t> frames;
      eng.frame();
      host.startRoutine(recordAfter(frames, 2, seconds));
      host.startRoutine(recordAfter(frames, 3, seconds));
      for (int i = 0; i < 3 * fps + 5; ++i) eng.frame();
      ASSERT_EQ(frames.size(), 4u);
      const std::int64_t expected = 1 + static_cast<std::int64_t>(std::ceil(seconds * fps - 1e-3));
      EXPECT_EQ(frames[2], expected);  // game time
      EXPECT_EQ(frames[3], expected);  // real time
    }
  }
}

TEST(Routine, AWaitObjectCanBeAwaitedAgainAndAgain) {
  TimedEngine t;
  t.eng.time().timeScale = 1;
  std::vector<double> times;
  auto body = [](std::vector<double>& out) -> Routine {
    WaitForSeconds quarter{0.25f};
    for (int i = 0; i < 3; ++i) {
      co_await quarter;
      out.push_back(Time::timeAsDouble());
    }
  };
  t.eng.frame();
  t.host->startRoutine(body(times));
  for (int i = 0; i < 60; ++i) t.eng.frame();
  EXPECT_EQ(times, (std::vector<double>{0.25, 0.5, 0.75}));
}

TEST(Routine, DiesWithItsHostAndNeverResumesAfterwards) {
  TimedEngine t;
  int steps = 0;
  auto body = [](int& n) -> Routine {
    for (;;) {
      ++n;
      co_await NextFrame{};
    }
  };
  t.host->startRoutine(body(steps));
  t.eng.runFrames(3);
  EXPECT_EQ(steps, 4);
  Objects::destroyImmediate(t.host->node());
  t.eng.runFrames(3);
  EXPECT_EQ(steps, 4);
  EXPECT_EQ(t.eng.routines().waitingCount(), 0u);
}

TEST(Routine, DestroyingItsOwnHostFromInsideIsSafe) {
  TimedEngine t;
  bool after = false;
  auto body = [](SceneNode& n, bool& reached) -> Routine {
    co_await NextFrame{};
    Objects::destroyImmediate(n);  // frees nothing yet: the frame is still running
    co_await NextFrame{};
    reached = true;
  };
  t.host->startRoutine(body(t.host->node(), after));
  t.eng.runFrames(4);
  EXPECT_FALSE(after);
}

TEST(Routine, AwaitingAnotherRoutineGoesOnWhenItEnds) {
  TimedEngine t;
  std::vector<std::string> order;
  auto inner = [](std::vector<std::string>& o) -> Routine {
    o.push_back("inner starts");
    co_await NextFrame{};
    o.push_back("inner ends");
  };
  auto outer = [&](std::vector<std::string>& o) -> Routine {
    RoutineHandle h = t.host->startRoutine(inner(o));
    co_await h;
    o.push_back("outer goes on");
  };
  t.host->startRoutine(outer(order));
  t.eng.runFrames(3);
  EXPECT_EQ(order, (std::vector<std::string>{"inner starts", "inner ends", "outer goes on"}));
}

TEST(Routine, AFailingRoutineIsLoggedAndEnds) {
  TimedEngine t;
  auto body = []() -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("routine broke");
  };
  log::setStderrEnabled(false);
  CapturedLog captured;
  t.host->startRoutine(body());
  t.eng.runFrames(3);
  log::setStderrEnabled(true);
  EXPECT_TRUE(captured.contains("routine broke"));
  EXPECT_EQ(t.eng.routines().waitingCount(), 0u);
}

TEST(Routine, UnstartedRoutinesFreeTheirFrame) {
  std::size_t live = 0;
  {
    auto body = [](std::shared_ptr<int> keep) -> Routine { co_await NextFrame{}; };
    auto token = std::make_shared<int>(1);
    {
      Routine r = body(token);
      EXPECT_EQ(token.use_count(), 2);
    }
    live = static_cast<std::size_t>(token.use_count());
  }
  EXPECT_EQ(live, 1u);
}

namespace {
struct Caller : SceneComponent {
  int calls = 0;
  void Ping() { ++calls; }
  static void describe(TypeBuilder<Caller>& t) { t.method("Ping", &Caller::Ping); }
};
}  // namespace

TEST(Routine, DelayedCallByNameRunsAfterGameTimeAndCanBeCancelled) {
  TypeRegistry::add<Caller>("RoutineTestCaller");
  TimedEngine t;  // game time: 1/128 s per frame
  auto& c = t.eng.activeScene().createNode("c").addComponent<Caller>();
  t.eng.frame();
  c.invoke("Ping", 0.125f);  // 16 frames of game time
  t.eng.runFrames(15);
  EXPECT_EQ(c.calls, 0);
  t.eng.runFrames(1);
  EXPECT_EQ(c.calls, 1);
  c.invokeRepeating("Ping", 0, 1.0f / 128);
  t.eng.runFrames(3);
  EXPECT_EQ(c.calls, 4);
  c.cancelInvoke("Ping");
  t.eng.runFrames(3);
  EXPECT_EQ(c.calls, 4);
}

TEST(Routine, WaitsDueInTheSameFrameResumeInTheOrderTheyBegan) {
  // A long game-time wait, a shorter one, a real-time wait and a one-frame wait, begun in that
  // order and all due on the same frame, go on in that order.
  TimedEngine t;  // 1/64 s frames, game time at half speed
  std::vector<std::string> order;
  auto wait = [](std::vector<std::string>& o, std::string name, int kind, float s) -> Routine {
    switch (kind) {
      case 0: co_await WaitForSeconds{s}; break;
      case 1: co_await WaitForSecondsRealtime{s}; break;
      default: co_await NextFrame{}; break;
    }
    o.push_back(std::move(name));
  };
  t.eng.frame();
  t.eng.frame();  // frame 2: game time 1/128, real time 1/64
  // Begun at frame 2; all are due at frame 3 (game time 2/128, real time 2/64).
  t.host->startRoutine(wait(order, "game long", 0, 1.0f / 128));
  t.host->startRoutine(wait(order, "game short", 0, 0.5f / 128));
  t.host->startRoutine(wait(order, "real", 1, 1.0f / 64));
  t.host->startRoutine(wait(order, "frame", 2, 0));
  t.eng.frame();
  EXPECT_EQ(order, (std::vector<std::string>{"game long", "game short", "real", "frame"}));
}
