/*
 * Checks tweens, sequences, groups and tween timers by running whole frames and comparing values
 * and callback frames with worked-out ones. The fixture first runs one frame of frame time 0, so
 * at 60 frames per second the n-th frame after a tween was made stands n/60 s into it, and a 0.5 s
 * tween ends on frame 30. Tests that log callbacks raise their own frame counter before
 * `eng.frame()`, so a callback fired inside the frame records that frame's number. Tweens live in
 * state shared by the whole program, so the fixture resets it on both sides of a test.
 */
#include "ZevoTools/Tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ZevoTools/Timer.h"
#include "ZevoTools/Update/AllocationCount.h"
#include "ZevoTools/Update/SchedulerFixture.h"
#include "engine/loop/Routine.h"
#include "engine/loop/Time.h"
#include "engine/scene/SceneNode.h"

namespace {

using namespace ZevoTools::Tween;
using engine::Quat;
using engine::Rgba;
using engine::SceneNode;
using engine::Vec3;
using Log = std::vector<std::string>;

class TweenTest : public zevotest::SchedulerTest {
 protected:
  TweenTest() {
    Tweens::reset();
    eng.frame();  // the first frame has frame time 0
  }
  // Runs while the fixture's log and engine still exist, before the members and the base are
  // destroyed. The time scale is set through a static function, so it is put back whatever the
  // test left.
  ~TweenTest() override {
    Tweens::reset();
    engine::Time::setTimeScale(1);
  }

  SceneNode& node(Vec3 at = {}) {
    SceneNode& n = eng.activeScene().createNode("N");
    n.setPosition(at);
    return n;
  }
  // Runs frames until `done` or `limit` frames; returns the frames run.
  int runUntil(const std::function<bool()>& done, int limit = 10000) {
    int n = 0;
    while (!done() && n < limit) {
      eng.frame();
      ++n;
    }
    return n;
  }
  Log log;
};

TEST_F(TweenTest, EveryEasingRunsFromZeroToOne) {
  for (int e = 0; e < kEaseCount; ++e) {
    const Ease ease = static_cast<Ease>(e);
    SCOPED_TRACE(easeName(ease));
    EXPECT_EQ(evaluate(ease, 0.0f), 0.0f);
    EXPECT_EQ(evaluate(ease, 1.0f), 1.0f);
    // Input outside 0 to 1 is clamped to exactly 0 or 1, so easings that overshoot on the way also
    // land on the target.
    EXPECT_EQ(evaluate(ease, -2.0f), 0.0f);
    EXPECT_EQ(evaluate(ease, 3.0f), 1.0f);
    // Continuous on the way: no jump larger than the steepest easing allows.
    float last = 0;
    for (int k = 1; k <= 1000; ++k) {
      const float v = evaluate(ease, k / 1000.0f);
      EXPECT_LT(std::fabs(v - last), 0.05f) << k;
      last = v;
    }
  }
  // Worked by hand: OutQuad gives 1 - 0.5 * 0.5 = 0.75, InExpo 2 to the power -5 = 0.03125,
  // InCubic 0.5 * 0.5 * 0.5 = 0.125.
  EXPECT_FLOAT_EQ(evaluate(Ease::OutQuad, 0.5f), 0.75f);
  EXPECT_FLOAT_EQ(evaluate(Ease::InOutSine, 0.5f), 0.5f);
  EXPECT_FLOAT_EQ(evaluate(Ease::InExpo, 0.5f), 0.03125f);
  EXPECT_FLOAT_EQ(evaluate(Ease::InCubic, 0.5f), 0.125f);
  EXPECT_GT(evaluate(Ease::OutBack, 0.7f), 1.0f);               // overshoots
  EXPECT_LT(evaluate(Ease::InElastic, 0.9f), 0.0f);             // swings below the start
  EXPECT_FLOAT_EQ(evaluate(Ease::OutBounce, 1 / 2.75f), 1.0f);  // the first touch
}

TEST_F(TweenTest, EveryEasingKeepsItsDurationAtEveryFrameRate) {
  // Each tween must end on the first frame whose time since it was made reaches its duration,
  // standing exactly on its target, on the same frame as a timer of that length.
  for (int fps : {30, 50, 60, 144}) {
    SCOPED_TRACE(testing::Message() << fps << " fps");
    zevotest::clearSchedulerLists();
    Tweens::reset();
    engine::Time::setTargetFrameRate(fps);
    eng.frame();
    struct Watch {
      SceneNode* n;
      float seconds;
      Ease ease;
      int endedAt = -1;
      Vec3 at{};
      int timerAt = -1;
    };
    std::vector<Watch> watches;
    // The list is filled before any tween is made: the callbacks keep references to its elements,
    // which a later push_back could move.
    for (float seconds : {0.1f, 0.25f, 0.5f, 1.5f, 2.0f})
      for (int e = 0; e < kEaseCount; ++e) watches.push_back({&node(), seconds, static_cast<Ease>(e)});
    int frame = 0;
    for (Watch& w : watches) {
      Tweens::move(*w.n, {10, -4, 2}, w.seconds).ease(w.ease).onComplete([&w, &frame] {
        w.endedAt = frame;
        w.at = w.n->position();
      });
      Timers::after(w.seconds, [&w, &frame] { w.timerAt = frame; });
    }
    while (frame < 2.1 * fps) {
      ++frame;
      eng.frame();
    }
    for (const Watch& w : watches) {
      SCOPED_TRACE(testing::Message() << easeName(w.ease) << " over " << w.seconds << " s");
      // A duration that falls between two frames ends on the later one: 0.25 s at 50 fps is 12.5
      // frames, so 13. Taking off 1e-3 first keeps a product that float rounding left a hair above
      // a whole number from being rounded up a frame.
      const int expected = static_cast<int>(std::ceil(w.seconds * fps - 1e-3));
      EXPECT_EQ(w.endedAt, expected);
      EXPECT_EQ(w.timerAt, expected);
      EXPECT_EQ(w.at, (Vec3{10, -4, 2}));
    }
  }
}

// Both references are used after the wait, so `frame` gives the frame the routine resumed on. The
// variables must outlive the routine; the caller's 200 frames exceed its longest wait of 180.
engine::Routine markAfter(float seconds, const int& frame, int& out) {
  co_await engine::WaitForSeconds{seconds};
  out = frame;
}

TEST_F(TweenTest, AWaitATimerAndATweenOfOneLengthEndOnOneFrame) {
  struct Host : engine::SceneComponent {};
  Host& host = eng.activeScene().createNode("host").addComponent<Host>();
  // Each duration is a whole number of frames at 60 per second, from 6 to 180. The 0.01 s margin
  // at which a Timer fires is shorter than a 1/60 s frame, so it cannot bring these forward by
  // one: 0.1 s still has 0.0167 s left at frame 5 and fires at frame 6.
  for (float seconds : {0.1f, 0.25f, 0.5f, 1.5f, 2.0f, 3.0f}) {
    SCOPED_TRACE(testing::Message() << seconds << " s");
    int frame = 0, waited = -1, timed = -1, rang = -1, tweened = -1;
    host.startRoutine(markAfter(seconds, frame, waited));
    auto timer = ZevoTools::Timer::Create(seconds, [&] { timed = frame; });
    Timers::after(seconds, [&] { rang = frame; });
    Tweens::move(node(), {1, 0, 0}, seconds).onComplete([&] { tweened = frame; });
    while (frame < 200) {
      ++frame;
      eng.frame();
    }
    const int expected = static_cast<int>(std::ceil(seconds * 60 - 1e-3));
    EXPECT_EQ(waited, expected);
    EXPECT_EQ(timed, expected);
    EXPECT_EQ(rang, expected);
    EXPECT_EQ(tweened, expected);
  }
}

TEST_F(TweenTest, FromToAndBySetTheWay) {
  SceneNode& a = node({1, 1, 1});
  SceneNode& b = node({1, 1, 1});
  SceneNode& c = node({1, 1, 1});
  Tweens::move(a, {3, 1, 1}, 1).ease(Ease::Linear);                       // from where it stands
  Tweens::move(b, {3, 1, 1}, 1).ease(Ease::Linear).from(Vec3{-1, 1, 1});  // from a given start
  Tweens::moveBy(c, {0, 2, 0}, 1).ease(Ease::Linear);                     // by an offset
  // Half way through, a goes from 1 to 3 and stands at 2, b goes from -1 to 3 and stands at 1, and
  // c has added half of its offset of 2 to 1.
  eng.runFrames(30);
  EXPECT_NEAR(a.position().x, 2, 1e-5);
  EXPECT_NEAR(b.position().x, 1, 1e-5);
  EXPECT_NEAR(c.position().y, 2, 1e-5);
  eng.runFrames(30);
  EXPECT_EQ(c.position(), (Vec3{1, 3, 1}));

  // Rotations, Euler spins, colours and setters.
  SceneNode& r = node();
  Tweens::rotateBy(r, {0, 360, 0}, 1).ease(Ease::Linear);
  Rgba colour{0, 0, 0, 1};
  Tweens::to(colour, Rgba{1, 0.5f, 0, 1}, 1).ease(Ease::Linear);
  float set = -1;
  Tweens::value(0.0f, 8.0f, 1, [&set](float v) { set = v; }).ease(Ease::Linear);
  // A quarter of the second: 360 / 4 = 90 degrees, 0.5 / 4 = 0.125 and 8 / 4 = 2.
  eng.runFrames(15);
  EXPECT_NEAR(r.localEulerAngles().y, 90, 1e-3);
  EXPECT_NEAR(colour.g, 0.125f, 1e-5);
  EXPECT_NEAR(set, 2, 1e-5);
  eng.runFrames(45);
  // The full turn is compared by angle, not by components, because a quaternion and its negative
  // stand for the same rotation.
  EXPECT_NEAR(Quat::angle(r.localRotation(), Quat::identity()), 0, 0.05f);
  EXPECT_EQ(colour, (Rgba{1, 0.5f, 0, 1}));
  EXPECT_EQ(set, 8);
}

TEST_F(TweenTest, ADelayWaitsAndTheStartValueIsReadAfterIt) {
  SceneNode& n = node();
  int frame = 0;
  Tweens::move(n, {1, 0, 0}, 0.5f)
      .delay(0.25f)
      .onStart([&] { log.push_back("start " + std::to_string(frame)); })
      .onComplete([&] { log.push_back("complete " + std::to_string(frame)); });
  for (; frame < 10;) {
    ++frame;
    eng.frame();
  }
  n.setPosition({-1, 0, 0});  // moved by someone else during the delay
  for (; frame < 45;) {
    ++frame;
    eng.frame();
  }
  // The delay of 0.25 s takes 15 frames and the move 30 more; onStart waits for the delay too. The
  // target is absolute, so the shift during the delay does not change where the node ends.
  EXPECT_EQ(log, (Log{"start 15", "complete 45"}));
  EXPECT_EQ(n.position(), (Vec3{1, 0, 0}));
}

TEST_F(TweenTest, SequencesAndGroupsPlayInOrderAndCallBackInOrder) {
  SceneNode& n = node();
  int frame = 0;
  const auto mark = [&](const char* what) {
    // `what` is copied because it is a parameter that is gone once `mark` returns; `frame` is held
    // by reference so that its number is read when the callback fires.
    return [&, what] { log.push_back(std::string(what) + " " + std::to_string(frame)); };
  };
  Tweens::sequence()
      .append(Tweens::move(n, {1, 0, 0}, 0.5f).onStart(mark("move start")).onComplete(mark("move complete")))
      .appendInterval(0.25f)
      .appendCallback(mark("call"))
      .append(Tweens::parallel()
                  .add(Tweens::scale(n, {2, 2, 2}, 0.5f).onComplete(mark("scale complete")))
                  .add(Tweens::move(n, {1, 1, 0}, 0.25f).onComplete(mark("up complete"))))
      .onStart(mark("sequence start"))
      .onComplete(mark("sequence complete"));
  EXPECT_EQ(Tweens::activeCount(), 1);  // the children play as part of the sequence
  while (frame < 100) {
    ++frame;
    eng.frame();
  }
  // The sequence counts from the frame it was made (frame 0), and so each piece from the end of
  // the one before.
  EXPECT_EQ(log, (Log{"sequence start 1", "move start 1", "move complete 30", "call 45", "up complete 60",
                      "scale complete 75", "sequence complete 75"}));
  EXPECT_EQ(n.position(), (Vec3{1, 1, 0}));
  EXPECT_EQ(n.localScale(), (Vec3{2, 2, 2}));
  EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST_F(TweenTest, LoopsRestartOrYoyoAndCountTheirPasses) {
  struct Case {
    LoopType type;
    int count;
    float atEndOfPass2;  // x after two passes (a third starts from the start)
    float atTheEnd;
  };
  // A yoyo ends at 1 after an odd number of passes and back at 0 after an even one; a restart ends
  // at 1 either way.
  for (const Case c : {Case{LoopType::Restart, 3, 0, 1}, Case{LoopType::Yoyo, 3, 0, 1}, Case{LoopType::Yoyo, 2, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << (c.type == LoopType::Yoyo ? "yoyo " : "restart ") << c.count);
    SceneNode& n = node();
    std::vector<int> loopsAt;
    int frame = 0, completedAt = -1;
    Tweens::move(n, {1, 0, 0}, 0.5f)
        .ease(Ease::Linear)
        .loops(c.count, c.type)
        .onLoop([&] { loopsAt.push_back(frame); })
        .onComplete([&] { completedAt = frame; });
    while (frame < 60) {
      ++frame;
      eng.frame();
      if (frame == 45) EXPECT_NEAR(n.position().x, 0.5f, 1e-5);  // half way through the second pass
    }
    EXPECT_NEAR(n.position().x, c.atEndOfPass2, 1e-6);
    while (frame < 100) {
      ++frame;
      eng.frame();
    }
    EXPECT_EQ(n.position().x, c.atTheEnd);
    std::vector<int> expected;
    // onLoop is called at the end of each pass, the last included: 30, 60 and 90 for three passes.
    for (int k = 1; k <= c.count; ++k) expected.push_back(30 * k);
    EXPECT_EQ(loopsAt, expected);
    EXPECT_EQ(completedAt, 30 * c.count);
  }

  // Endless loops end only when told; complete() finishes the pass at hand.
  SceneNode& n = node();
  int completions = 0;
  Tween forever = Tweens::move(n, {1, 0, 0}, 0.5f).loops(kForever, LoopType::Yoyo).onComplete([&] { ++completions; });
  eng.runFrames(600);
  EXPECT_TRUE(forever.isActive());
  eng.runFrames(40);  // into an odd (backward) pass
  // 640 frames are 21 full passes of 30 and 10 frames more, so the pass at hand runs from 1 back
  // to 0 and complete() leaves x at 0.
  forever.complete();
  EXPECT_EQ(n.position().x, 0);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(forever.isActive());
}

TEST_F(TweenTest, YoyoSequencesPlayTheirChildrenBackwards) {
  SceneNode& n = node();
  Tweens::sequence()
      .append(Tweens::move(n, {1, 0, 0}, 0.5f).ease(Ease::Linear))
      .append(Tweens::move(n, {1, 1, 0}, 0.5f).ease(Ease::Linear))
      .loops(2, LoopType::Yoyo);
  // One pass over both legs is 60 frames. On the way back the second leg is undone first, so after
  // 15 frames y has halved while x still stands at 1; the first leg follows and reaches 0 at frame
  // 120.
  eng.runFrames(60);
  EXPECT_EQ(n.position(), (Vec3{1, 1, 0}));
  eng.runFrames(15);  // half way back along the second leg
  EXPECT_NEAR(n.position().y, 0.5f, 1e-5);
  EXPECT_NEAR(n.position().x, 1, 1e-6);
  eng.runFrames(45);
  EXPECT_EQ(n.position(), (Vec3{0, 0, 0}));
}

TEST_F(TweenTest, KillsByHandleOwnerAndTagAndADestroyedNodeStopIt) {
  SceneNode& a = node();
  SceneNode& b = node();
  SceneNode& c = node();
  SceneNode& owner = node();
  int kills = 0, completions = 0;
  const auto count = [&](Tween t) { return t.onKill([&] { ++kills; }).onComplete([&] { ++completions; }); };
  Tween byHandle = count(Tweens::move(a, {1, 0, 0}, 1));
  count(Tweens::move(b, {1, 0, 0}, 1));
  count(Tweens::scale(b, {3, 3, 3}, 1));
  count(Tweens::move(c, {1, 0, 0}, 1).tag("wave"));
  float set = 0;
  count(Tweens::value(0.0f, 1.0f, 1, [&set](float v) { set = v; }).owner(owner));
  int rings = 0;
  Tween timer = Timers::every(0.1f, [&] { ++rings; }, {.owner = &b});  // a timer of b: not a tween
  eng.runFrames(15);
  const Vec3 aAt = a.position();

  byHandle.kill();
  EXPECT_EQ(Tweens::kill(b), 2);
  EXPECT_EQ(Tweens::kill("wave"), 1);
  EXPECT_EQ(kills, 4);
  EXPECT_TRUE(timer.isActive());
  EXPECT_EQ(Timers::cancel(b), 1);
  EXPECT_EQ(rings, 2);  // at 0.1 and 0.2 s
  engine::Objects::destroy(owner);
  eng.frame();  // destroyed at the end of this frame
  // Read after the frame in which the owner goes, since the setter may still run in it.
  const float setAt = set;
  eng.runFrames(60);
  EXPECT_EQ(kills, 5);  // and the owner's setter tween
  EXPECT_EQ(rings, 2);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(a.position(), aAt);  // left where it stood
  EXPECT_EQ(set, setAt);
  EXPECT_LT(set, 0.5f);
  EXPECT_EQ(Tweens::activeCount(), 0);

  // A node destroyed under a running tween: it stops without touching the node.
  SceneNode& gone = node();
  int goneKills = 0;
  Tweens::move(gone, {1, 0, 0}, 1).onKill([&] { ++goneKills; });
  eng.frame();
  engine::Objects::destroy(gone);
  eng.frame();
  EXPECT_NO_THROW(eng.runFrames(3));
  EXPECT_EQ(goneKills, 1);
  EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST_F(TweenTest, PauseAndTimeScalesStopTheClock) {
  SceneNode& paused = node();
  SceneNode& scaled = node();
  SceneNode& fast = node();
  SceneNode& real = node();
  Tween p = Tweens::move(paused, {1, 0, 0}, 0.5f);
  Tween s = Tweens::move(scaled, {1, 0, 0}, 0.5f);
  Tween f = Tweens::move(fast, {1, 0, 0}, 0.5f).timeScale(2);
  Tween r = Tweens::move(real, {1, 0, 0}, 0.5f).unscaled();
  p.pause();
  engine::Time::setTimeScale(0);  // freezes game time: every scaled tween stands still
  eng.runFrames(15);
  EXPECT_EQ(paused.position().x, 0);
  EXPECT_EQ(scaled.position().x, 0);
  EXPECT_EQ(fast.position().x, 0);
  EXPECT_GT(real.position().x, 0);
  Tweens::setTimeScale(0);  // freezes them all, also on real time
  const float realAt = real.position().x;
  eng.runFrames(15);
  EXPECT_EQ(real.position().x, realAt);
  Tweens::setTimeScale(1);
  engine::Time::setTimeScale(1);
  // After these 15 frames the scaled tween is half way through its 30, the double-speed one has
  // used up its 0.5 s, and the unscaled one adds them to the 15 it ran while game time stood
  // still.
  eng.runFrames(15);
  EXPECT_EQ(fast.position().x, 1);  // 30 frames at double speed
  EXPECT_FALSE(f.isActive());
  EXPECT_TRUE(s.isActive());
  EXPECT_FALSE(r.isActive());
  EXPECT_EQ(paused.position().x, 0);
  EXPECT_FALSE(p.isPlaying());
  p.resume();
  eng.runFrames(30);
  EXPECT_EQ(paused.position().x, 1);
  EXPECT_FALSE(s.isActive());
}

TEST_F(TweenTest, TimersCallAfterAndEveryOnTime) {
  int frame = 0;
  std::vector<int> after, every, fast;
  Timers::after(0.5f, [&] { after.push_back(frame); });
  Timers::every(0.25f, [&] { every.push_back(frame); }, {.count = 3});
  // A frame of 1/60 s holds four whole intervals of 0.004 s and a remainder that carries over, so
  // the calls add up to 250 over 60 frames.
  Tween quick = Timers::every(0.004f, [&] { fast.push_back(frame); });  // several calls per frame
  Tween cancelled = Timers::after(0.2f, [&] { after.push_back(-1); });
  SceneNode& owner = node();
  Timers::after(0.2f, [&] { after.push_back(-2); }, {.owner = &owner});
  // This kill and the destroyed owner below both come before the due frame 12, so neither -1 nor
  // -2 may appear.
  cancelled.kill();
  engine::Objects::destroy(owner);
  while (frame < 60) {
    ++frame;
    eng.frame();
  }
  EXPECT_EQ(after, (std::vector<int>{30}));
  EXPECT_EQ(every, (std::vector<int>{15, 30, 45}));
  EXPECT_EQ(fast.size(), 250u);  // 1 s / 0.004 s
  EXPECT_EQ(fast.front(), 1);
  Timers::cancel(quick);
  eng.frame();
  EXPECT_EQ(fast.size(), 250u);
}

TEST_F(TweenTest, OldHandlesFallSilentWhenTheirSlotIsReused) {
  SceneNode& n = node();
  Tween first = Tweens::move(n, {1, 0, 0}, 0.1f);
  // The 0.1 s tween ends at frame 6, which frees its slot before the next one is made.
  eng.runFrames(10);
  EXPECT_FALSE(first.isActive());
  Tween second = Tweens::move(n, {2, 0, 0}, 0.5f);
  EXPECT_EQ(second.slotIndex(), first.slotIndex());  // the storage is reused...
  first.kill();                                      // ...but the old handle reaches nothing
  first.pause();
  EXPECT_TRUE(second.isPlaying());
  EXPECT_FALSE(Tween().isActive());
}

TEST_F(TweenTest, NothingIsAllocatedAfterTheWarmUp) {
  std::vector<SceneNode*> nodes;
  for (int i = 0; i < 64; ++i) nodes.push_back(&node());
  int calls = 0;
  const auto round = [&] {
    for (SceneNode* n : nodes) {
      Tweens::move(*n, {1, 2, 3}, 0.25f).ease(Ease::OutElastic).onComplete([&calls] { ++calls; });
      Tweens::scale(*n, {2, 2, 2}, 0.2f).loops(2, LoopType::Yoyo).onUpdate([&calls] { ++calls; });
    }
    Tweens::sequence().append(Tweens::rotateBy(*nodes[0], {0, 90, 0}, 0.1f)).appendInterval(0.1f).appendCallback([&calls] {
      ++calls;
    });
    Timers::every(0.05f, [&calls] { ++calls; }, {.count = 4});
    Timers::after(0.3f, [&calls] { ++calls; });
    // 30 frames outlast the longest piece, the two scale passes of 0.2 s (24 frames), so each
    // round begins with no tween left from the one before.
    eng.runFrames(30);
  };
  round();  // warm-up: the pool and the lists grow
  const std::size_t before = zevotest::allocationCount();
  for (int k = 0; k < 3; ++k) round();
  EXPECT_EQ(zevotest::allocationCount() - before, 0u);
  EXPECT_EQ(Tweens::activeCount(), 0);
  EXPECT_GT(calls, 0);
}

TEST_F(TweenTest, NoRunningGameMakesNoTween) {
  eng.setPlaying(false);
  SceneNode& n = node();
  Tween t = Tweens::move(n, {1, 0, 0}, 1);
  EXPECT_FALSE(t.isActive());
  eng.setPlaying(true);
}

}  // namespace
