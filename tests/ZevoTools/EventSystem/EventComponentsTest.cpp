// The event components: what each does to its node, when it fires its event, and a chain of them
// wired in a scene file.

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "ZevoTools/EventSystem/Counter.h"
#include "ZevoTools/EventSystem/DelayedEvent.h"
#include "ZevoTools/EventSystem/DestroyEvent.h"
#include "ZevoTools/EventSystem/EventSystemComponents.h"
#include "ZevoTools/EventSystem/MouseUpEvent.h"
#include "ZevoTools/EventSystem/MoveEvent.h"
#include "ZevoTools/EventSystem/Rotate.h"
#include "ZevoTools/EventSystem/RotateEvent.h"
#include "ZevoTools/EventSystem/ScaleEvent.h"
#include "ZevoTools/EventSystem/SetParentEvent.h"
#include "ZevoTools/EventSystem/TransformEvent.h"
#include "ZevoTools/Motion/MotionFixture.h"
#include "ZevoTools/ReadyVeriables.h"
#include "engine/loop/Time.h"
#include "engine/scene/SceneFile.h"

using namespace engine;
using namespace ZevoTools::EventSystem;
using motiontest::expectNear;
using motiontest::kDt;
using ZevoTools::Move::TransposeFlags;

namespace {

// Registration runs again for every test, ahead of the base SetUp, which empties the scheduler
// lists and runs the first frame. Tests therefore start with the components registered and the
// clock past its zero-length first frame.
struct EventComponents : motiontest::MotionTest {
  void SetUp() override {
    ZevoTools::registerEventSystemComponents();
    MotionTest::SetUp();
  }
  /// Counts the invocations of an event.
  const int* countFires(WiredEvent& e) {
    // The listener keeps a raw pointer to its counter. A deque leaves references to its elements
    // valid when it grows at the end, so counters handed out earlier stay good; a vector could
    // move them. The counter belongs to the fixture, so it can still be read after the component
    // owning the event is destroyed.
    auto* n = &counts.emplace_back(0);
    e.addListener([n] { ++*n; });
    return n;
  }
  std::deque<int> counts;
};

// The counter ends on the Add that brings it up to maxCount, but never before the first Add:
// maxCount 3 needs three Adds, while 0 and 1 both need one.
TEST_F(EventComponents, CounterEndsOnItsCountAndIsGoneAtTheEndOfThatFrame) {
  struct Case {
    int maxCount, addsToEnd;
  };
  for (const Case c : {Case{3, 3}, Case{0, 1}, Case{1, 1}}) {
    auto& counter = node("Counter").addComponent<Counter>();
    counter.maxCount = c.maxCount;
    const int* ends = countFires(counter.endEvent);
    Ref<Counter> ref(counter);
    // Makes every Add but the last one needed. For maxCount 3 that is two Adds without an end
    // event; for 0 and 1 the loop body does not run.
    for (int i = 1; i < c.addsToEnd; ++i) counter.Add();
    EXPECT_EQ(*ends, 0) << c.maxCount;
    counter.Add();
    EXPECT_EQ(*ends, 1) << c.maxCount;
    EXPECT_TRUE(ref) << "destroyed at the end of the frame, not at once";
    counter.Add();  // a second Add before the destroy lands must not end it again
    EXPECT_EQ(*ends, 1) << c.maxCount;
    frames(1);
    EXPECT_FALSE(ref) << c.maxCount;
  }
}

// Each Invoke starts a wait of its own and does not restart an earlier one. The calls come at 0
// and 0.25 s with a delay of 0.5 s, so the event fires at about 0.5 and 0.75 s.
TEST_F(EventComponents, DelayedEventWaitsPerCallAndFiresAtOnceForZero) {
  auto& delayed = node("Delayed").addComponent<DelayedEvent>();
  delayed.delay = 0.5f;
  std::vector<float> fired;
  delayed.action.addListener([&] { fired.push_back(Time::time()); });
  const float t0 = Time::time();
  delayed.Invoke();
  frames(15);  // 0.25 s
  delayed.Invoke();
  // Brings the total to 75 frames, or 1.25 s, which is past both due times.
  frames(60);
  ASSERT_EQ(fired.size(), 2u);
  // The event can fire only on a frame, so it may land up to one frame off its due time; the extra
  // 1e-4 allows for float rounding in the clock.
  EXPECT_NEAR(fired[0] - t0, 0.5f, kDt + 1e-4f);
  EXPECT_NEAR(fired[1] - t0, 0.75f, kDt + 1e-4f);

  delayed.delay = 0;
  delayed.Invoke();
  EXPECT_EQ(fired.size(), 3u) << "a delay of 0 fires inside the call";
}

// The node moves in a straight line along its facing and stops once it is within kArriveDistance
// of the target. In the second case it runs along z = 2 and the target lies at z = 2.2, so it
// never gets closer than 0.2 and goes on. In the third, 42 units/s is 0.7 a frame: 14 steps reach
// 9.8 and 15 reach 10.5, both outside the 0.1 window around 10, yet it must still stop there.
TEST_F(EventComponents, MoveEventStopsWithinReachOfItsTargetOrNever) {
  struct Case {
    const char* name;
    bool isForward;
    float distance, speed;
    Vec3 editorTarget;  // used when not isForward
    bool stops;
    float seconds;  // about when it stops
  };
  // The node stands at (1, 0, 2) facing +x.
  const Case cases[] = {
      {"100 ahead at speed 1", true, 100, 1, {}, true, 100},
      {"editor target 0.2 off the line", false, 100, 1, {11, 0, 2.2f}, false, 0},
      {"steps of 0.7 cannot jump the 0.1 window", true, 10, 42, {}, true, 10.0f / 42},
  };
  for (const Case& c : cases) {
    SceneNode& n = node(c.name, {1, 0, 2});
    n.setEulerAngles({0, 90, 0});
    auto& mover = n.addComponent<MoveEvent>();
    mover.isForward = c.isForward;
    mover.distance = c.distance;
    mover.speed = c.speed;
    mover.target = c.editorTarget;
    // A negative time means that the end event has not fired; the case that never stops checks for
    // exactly this.
    float endedAt = -1;
    mover.EndEvent.addListener([&] { endedAt = Time::time(); });
    frames(1);  // start: the forward target is taken from where the node stands
    const Vec3 goal = c.isForward ? Vec3{1 + c.distance, 0, 2} : c.editorTarget;
    expectNear(mover.target, goal);
    const float t0 = Time::time();
    mover.Move();
    // Allows two seconds beyond the expected stop, for example 6120 frames for the 100 s case.
    frames(static_cast<int>(c.seconds * 60) + 120);
    if (c.stops) {
      // Arrival counts from 0.1 units away, which at speed 1 is 0.1 s early; one more frame covers
      // the frame grid.
      EXPECT_NEAR(endedAt - t0, c.seconds, 0.1f + kDt) << c.name;
      EXPECT_LT(distance(n.position(), goal), MoveEvent::kArriveDistance) << c.name;
      const Vec3 stoppedAt = n.position();
      frames(10);
      EXPECT_EQ(n.position(), stoppedAt) << c.name << ": idle after arriving";
    } else {
      // With the 120 frames before, this makes about 118 s at speed 1. The node ends near x = 119,
      // well beyond the 61 that the check below asks for.
      frames(7000);
      EXPECT_LT(endedAt, 0) << c.name;
      EXPECT_GT(n.position().x, goal.x + 50) << c.name << ": still going";
    }
    Objects::destroy(n);
  }
}

// The turn per frame is euler times speed, without the frame time: 10 degrees plus 10 frames of 2
// degrees gives 30 at both rates. A step scaled by frame time would give different angles at 30
// and 60 frames per second.
TEST_F(EventComponents, RotateEventTurnsAFixedStepPerFrameWhateverTheFrameRate) {
  for (int fps : {30, 60}) {
    Time::setTargetFrameRate(fps);
    SceneNode& n = node("Spinner");
    n.setEulerAngles({0, 10, 0});
    auto& spin = n.addComponent<RotateEvent>();
    spin.euler = {0, 1, 0};
    spin.speed = 2;
    frames(10);  // the component's first frame step runs on the first of these
    expectNear(n.eulerAngles(), {0, 30, 0}, 1e-3f);
    Objects::destroy(n);
  }
  // The frame rate is set through a static call, and kDt and the frame counts in the other tests
  // assume 60.
  Time::setTargetFrameRate(60);
}

TEST_F(EventComponents, RotateTurnsAboutTheNodesOwnAxisOnceAtStart) {
  SceneNode& n = node("Pitcher");
  n.setEulerAngles({0, 90, 0});  // facing +x: its own x axis is the world's -z
  auto& r = n.addComponent<Rotate>();
  r.axis = {2, 0, 0};  // any length
  r.angle = 90;
  // Three frames show that the turn is not repeated: 90 degrees on each of them would add up to
  // 270 and leave the nose pointing up.
  frames(3);
  expectNear(n.forward(), {0, -1, 0});  // pitched nose down, not rolled about the world's x
}

// The component only starts the scaling. Destroying it early leaves the target easing on to its
// final scale, but the end event no longer fires.
TEST_F(EventComponents, ScaleEventEasesToItsScaleAndFiresOnlyWhileItLives) {
  for (bool destroyEarly : {false, true}) {
    SceneNode& host = node("Host");
    SceneNode& target = node("Target", {3, 0, 0});
    auto& scaler = host.addComponent<ScaleEvent>();
    scaler.target = &target;
    scaler.targetScale = {2, 2, 2};
    const int* ends = countFires(scaler.endEvent);
    scaler.Invoke();
    frames(1);
    // At a rate of 3 the first frame covers 3/60 = 0.05 of the way from 1 to 2, giving 1.05 on
    // each axis.
    expectNear(target.localScale(), Vec3{1, 1, 1} + Vec3{1, 1, 1} * (3 * kDt));
    if (destroyEarly) Objects::destroy(scaler);
    frames(600);
    // The comparison is exact, so the easing has to land on the target scale and not merely come
    // close to it.
    EXPECT_EQ(target.localScale(), (Vec3{2, 2, 2}));
    EXPECT_EQ(target.position(), (Vec3{3, 0, 0}));
    EXPECT_EQ(*ends, destroyEarly ? 0 : 1);
    EXPECT_EQ(scheduled(), 0);
  }
}

TEST_F(EventComponents, SetParentEventKeepsTheWorldTransform) {
  SceneNode& from = node("From", {1, 2, 3});
  from.setEulerAngles({0, 30, 0});
  SceneNode& to = node("To", {-4, 0, 1});
  to.setEulerAngles({0, -60, 0});
  to.setLocalScale({2, 2, 2});
  // The cast gives both list entries the same type; a bare nullptr next to &to would keep the
  // list's element type from being deduced.
  for (SceneNode* parent : {&to, static_cast<SceneNode*>(nullptr)}) {
    SceneNode& n = node("Moved", {1, 1, 1}, &from);
    auto& setter = n.addComponent<SetParentEvent>();
    setter.parent = parent;  // none: the scene root
    // World values are taken before the move, since the local ones have to change to keep them.
    // Under the parent scaled by 2, a world scale of 1 needs a local scale of 0.5.
    const Vec3 position = n.position(), scale = n.lossyScale();
    const Quat rotation = n.rotation();
    setter.Set();
    EXPECT_EQ(n.parent(), parent);
    expectNear(n.position(), position);
    expectNear(n.lossyScale(), scale);
    EXPECT_LT(Quat::angle(n.rotation(), rotation), 0.01f);
  }
}

TEST_F(EventComponents, TransformEventRunsOnceTimedByItsCurve) {
  SceneNode& n = node("Glider", {0, 0, 0});
  auto& ev = n.addComponent<TransformEvent>();
  // The reset fills in the defaults that the next two checks read: the component's own node as
  // target and a linear curve.
  ev.reset();
  EXPECT_EQ(ev.target.tryGet(), &n);
  EXPECT_EQ(ev.animationCurve.evaluate(0.5f), ZevoTools::ReadyVeriables::Linear()->evaluate(0.5f));
  ev.transposeFlags = TransposeFlags::position;
  ev.rts.position = {0, 0, 4};
  ev.time = 2;
  const int* ends = countFires(ev.endEvent);

  // Test starts the run just as Invoke would, so the Invoke after it finds one already going and
  // schedules no second task.
  ev.Test();
  ev.Invoke();  // while running: nothing more
  EXPECT_EQ(scheduled(), 1);
  // The test never sets moveSpeed; the 2 is the duration from `time`, handed to the record when
  // the run starts.
  EXPECT_EQ(ev.rts.moveSpeed, 2);
  frames(1);
  EXPECT_EQ(n.position(), (Vec3{}));  // the curve starts at 0
  frames(120);                        // arrived by the end of `time`
  EXPECT_EQ(n.position(), (Vec3{0, 0, 4}));
  EXPECT_EQ(*ends, 1);

  // Moved back to the origin so that a second run would show. The 200 frames below last longer
  // than the 2 s such a run would take.
  n.setPosition({0, 0, 0});
  ev.Invoke();  // and after the run: nothing either
  frames(200);
  EXPECT_EQ(n.position(), (Vec3{0, 0, 0}));
  EXPECT_EQ(*ends, 1);
}

// Records the order in which components are destroyed.
struct Witness : SceneComponent {
  std::vector<std::string>* log = nullptr;
  std::string name;
  // The log is used unchecked and is not owned. A Witness needs it set before it is destroyed, and
  // has to be destroyed while that vector still exists.
  void onDestroy() override { log->push_back(name); }
};

TEST_F(EventComponents, DestroyEventDestroysItsListInOrderThenItselfAtOnce) {
  std::vector<std::string> log;
  SceneNode& n = node("Holder");
  auto& a = n.addComponent<Witness>();
  auto& b = node("Other").addComponent<Witness>();
  a.log = b.log = &log;
  a.name = "a";
  b.name = "b";
  auto& gone = n.addComponent<Witness>();
  gone.log = &log;
  gone.name = "gone";
  // Destroyed here and now, so "gone" is logged first and its entry in the list below refers to an
  // object that no longer exists.
  Objects::destroyImmediate(gone);
  auto& destroyer = n.addComponent<DestroyEvent>();
  // Empty, already destroyed, repeated and self entries are passed over.
  destroyer.components = {&b, nullptr, &gone, &destroyer, &a, &b};
  // These handles turn false once their object is destroyed, so they can be tested afterwards,
  // when the plain references must not be used.
  Ref<Witness> ra(a), rb(b);
  Ref<DestroyEvent> self(destroyer);
  // No frame runs between this call and the checks, so the components have to go inside the call
  // itself. Of the six entries only b and then a are left to destroy, and the destroyer follows
  // them.
  destroyer.Destroy();
  EXPECT_EQ(log, (std::vector<std::string>{"gone", "b", "a"}));
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rb);
  EXPECT_FALSE(self);
  frames(2);
  EXPECT_TRUE(n.getComponents<SceneComponent>().empty());
}

// A pointer release starts a ticker that re-arms itself and counts on a Counter; the third
// count runs a DestroyEvent that stops the ticker and then itself.
const char* const kChain = R"({
  "name": "Chain",
  "nodes": [
    { "id": 1, "name": "Button", "components": [
        { "id": 2, "type": "MouseUpEvent", "fields": {
            "wiredEvent": [ {"target": {"ref": 4}, "method": "Invoke"} ] } } ] },
    { "id": 3, "name": "Ticker", "components": [
        { "id": 4, "type": "DelayedEvent", "fields": { "delay": 0.5, "action": [
            {"target": {"ref": 6}, "method": "Add"},
            {"target": {"ref": 4}, "method": "Invoke"} ] } } ] },
    { "id": 5, "name": "Tally", "components": [
        { "id": 6, "type": "Counter", "fields": { "count": 0, "maxCount": 3, "endEvent": [
            {"target": {"ref": 7}, "method": "Destroy"} ] } },
        { "id": 7, "type": "DestroyEvent", "fields": { "components": [ {"ref": 4} ] } } ] }
  ]
})";

// Follows the chain from the release to its end: three ticks about 30 frames apart, the third of
// which reaches maxCount and runs the DestroyEvent. The ticker calls Add before its own Invoke, so
// on that last tick it is destroyed before its re-arming entry comes up.
TEST_F(EventComponents, SceneFileChainOfCounterAndDelayedEventFires) {
  scenefile::load(eng.activeScene(), scenefile::parse(kChain, "chain.json"), "chain.json");
  Scene& s = eng.activeScene();
  auto* button = s.findActive("Button")->getComponent<MouseUpEvent>();
  // The ticker and the counter are destroyed during the test, so they are held by Ref; the button
  // lives on and a plain pointer is enough.
  Ref<DelayedEvent> ticker(s.findActive("Ticker")->getComponent<DelayedEvent>());
  Ref<Counter> tally(s.findActive("Tally")->getComponent<Counter>());
  ASSERT_TRUE(button && ticker && tally);
  EXPECT_EQ(ticker->delay, 0.5f);
  EXPECT_EQ(tally->maxCount, 3);
  // Added next to the Destroy call wired in the scene file, which still runs.
  const int* ends = countFires(tally->endEvent);

  // Each tick is 0.5 s (30 frames) after the one before, give or take a frame of rounding.
  frames(1);
  button->onPointerUpAsButton();
  frames(28);
  EXPECT_EQ(tally->count, 0);
  // Frames 29 to 31 after the release surround the due frame 30, so the tick falls in here
  // whichever way the time rounds.
  frames(3);
  EXPECT_EQ(tally->count, 1);
  frames(31);
  EXPECT_EQ(tally->count, 2);
  EXPECT_EQ(*ends, 0);
  frames(31);
  EXPECT_EQ(*ends, 1);
  EXPECT_FALSE(ticker) << "the end event stopped the ticker";
  EXPECT_FALSE(tally) << "the counter went at the end of its last frame";
  // Another 2 s would be room for four more ticks if the ticker were still re-arming itself.
  frames(120);
  EXPECT_EQ(*ends, 1);
}

TEST_F(EventComponents, TransformEventRecordLoadsByNameAndBadMembersAreRefused) {
  const char* const good = R"({"nodes": [{"id": 1, "name": "T", "components": [{"type": "TransformEvent", "fields": {
      "target": {"ref": 1}, "transposeFlags": 9, "time": 0.5, "animationCurve": [[0, 0, 1, 1], [1, 1, 1, 1]],
      "rts": {"position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2], "moveSpeed": 4}}}]}]})";
  scenefile::load(eng.activeScene(), scenefile::parse(good, "t.json"), "t.json");
  SceneNode& n = *eng.activeScene().findActive("T");
  auto* ev = n.getComponent<TransformEvent>();
  ASSERT_NE(ev, nullptr);
  EXPECT_EQ(ev->target.tryGet(), &n);
  EXPECT_EQ(ev->transposeFlags, TransposeFlags::position | TransposeFlags::isLocal);
  EXPECT_EQ(ev->rts.position, (Vec3{0, 1, 0}));
  // The file gives the rotation as Euler angles in degrees while the record holds a quaternion, so
  // the check measures the angle between the two.
  EXPECT_LT(Quat::angle(ev->rts.rotation, Quat::fromEuler(0, 90, 0)), 0.01f);
  EXPECT_EQ(ev->rts.scale, (Vec3{2, 2, 2}));
  EXPECT_EQ(ev->rts.moveSpeed, 4);
  EXPECT_EQ(ev->rts.rotateSpeed, 0);  // left out: as a new record holds it
  // A round trip keeps the record.
  const Json saved = scenefile::save(eng.activeScene());
  // Counts the matching nodes, because the checks inside the loop would pass unnoticed if no node
  // named "T" had been saved.
  int found = 0;
  for (const Json& node : saved["nodes"])
    if (node["name"] == "T") {
      ++found;
      const Json& rts = node["components"][0]["fields"]["rts"];
      EXPECT_EQ(rts["moveSpeed"], 4) << rts;
      EXPECT_EQ(rts["scale"], Json::array({2, 2, 2})) << rts;
    }
  EXPECT_EQ(found, 1);

  const char* const bad = R"({"nodes": [{"name": "B", "components": [{"type": "TransformEvent", "fields": {
      "rts": {"position": [0, 1, 0], "speed": 4}}}]}]})";
  // Caught by hand instead of with EXPECT_THROW, because the place and the reason carried by the
  // error are checked too. "speed" is not a member of the record, whereas "moveSpeed" is.
  try {
    scenefile::load(eng.activeScene(), scenefile::parse(bad, "b.json"), "b.json");
    ADD_FAILURE() << "accepted";
  } catch (const SceneFileError& e) {
    EXPECT_NE(e.place().find("/fields/rts/speed"), std::string::npos) << e.place();
    EXPECT_NE(e.reason().find("unknown field"), std::string::npos) << e.reason();
  }
}

}  // namespace
