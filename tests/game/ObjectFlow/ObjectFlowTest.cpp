// The reward flight: the burst, the flight legs to the counter, and the pool behind them.

#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "engine/loop/Engine.h"
#include "game/ObjectFlow/ObjectFlow.h"
#include "game/ObjectFlow/ObjectPool.h"
#include "game/ProgramState.h"

using namespace engine;
using namespace skyfist;

namespace {

// The pool is tested first on plain ints, then the flight is run in a small scene with an emitter,
// a coin to copy and a counter to fly to. Flow sends 50 rewards out from the emitter to random
// spots around it; on arrival each is retargeted to the counter, and there it is switched off and
// goes back to the pool. Time passes only through engine frames of 1/60 s, so the frame counts in
// the tests are durations. The emitter needs one frame to start before Flow can be used.
TEST(ObjectPoolTest, HandsOutTheOldestIdleObjectAndMakesNewOnesOnlyWhenEmpty) {
  int made = 0;
  ObjectPool<int> pool([&] { return 100 + made++; });
  EXPECT_EQ(pool.Get(), 100);
  pool.Return(7);
  pool.Return(8);
  EXPECT_EQ(pool.Get(), 7);
  EXPECT_EQ(pool.Get(), 8);
  EXPECT_EQ(pool.Get(), 101);
  EXPECT_EQ(made, 2);
}

// The idle ring wraps around and grows (past its first room of 8) without losing the order.
TEST(ObjectPoolTest, KeepsOldestFirstAcrossWrappingAndGrowing) {
  // The factory's -1 is never returned to the pool, so an object made too early breaks the
  // sequence at once.
  ObjectPool<int> pool([] { return -1; });
  int next = 0, expected = 0;
  // The rounds put in 6, 9, 12, 15 and 18 and take out 4 each, leaving 2, 7, 15, 26 and 40 idle.
  // The second round adds 9 to the 2 left over, which is more than 8, at a moment when the oldest
  // entry is no longer at the front of the storage.
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < 6 + 3 * round; ++i) pool.Return(next++);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pool.Get(), expected++);
  }
  while (pool.idleCount() > 0) EXPECT_EQ(pool.Get(), expected++);
  // All 60 numbers came back, in the order they went in.
  EXPECT_EQ(expected, next);
  EXPECT_EQ(pool.Get(), -1);
}

// A started emitter at (100, 100) with a counter at (300, 500). Linear curves on both axes keep
// the legs straight and evenly paced.
struct ObjectFlowTest : ::testing::Test {
  Engine eng;
  ObjectFlow* flow = nullptr;
  SceneNode* counter = nullptr;

  ObjectFlowTest() {
    resetGameState();
    Random::seed(7);
    Scene& scene = eng.activeScene();
    SceneNode& coin = scene.createNode("Reward Coin");
    coin.setActive(false);
    counter = &scene.createNode("Coin Counter");
    counter->setPosition({300, 500, 0});
    SceneNode& emitter = scene.createNode("Emitter");
    emitter.setPosition({100, 100, 0});
    flow = &emitter.addComponent<ObjectFlow>();
    flow->Projectile = coin;
    flow->Target = *counter;
    flow->ExplosionSpeed = 2;
    flow->MinSpeed = 1;
    flow->MaxSpeed = 2;
    flow->SpreadRadius = 100;
    for (Curve* c : {&flow->ExplosionCurveX, &flow->ExplosionCurveY, &flow->FlowCurveX, &flow->FlowCurveY})
      *c = Curve::linear(0, 0, 1, 1);
    eng.frame();  // starts: instance and pool
  }
  // The body runs before the members are destroyed, so the game state is reset while the engine
  // still exists.
  ~ObjectFlowTest() override { resetGameState(); }

  // Compares with where the counter is now, so after the counter moves this holds only for objects
  // whose target was updated.
  bool onFlightLeg(const FlowObject& o) const { return o.target == counter->position(); }
  int activeRewards() const {
    int n = 0;
    for (const auto& child : flow->node().children()) n += child->activeSelf() ? 1 : 0;
    return n;
  }
  /// Frames until every object has arrived (at most `limit`).
  void flyHome(int limit = 200) {
    // The limit keeps an object that never arrives from hanging the test; callers check that the
    // list is empty.
    for (int i = 0; i < limit && !flow->flowObjects.empty(); ++i) eng.frame();
  }
};

TEST_F(ObjectFlowTest, BurstLastsHalfASecondThenEachObjectFliesHomeAndIsPooled) {
  ASSERT_EQ(ObjectFlow::instance, flow);
  flow->Flow();
  ASSERT_EQ(flow->flowObjects.size(), 50u);
  EXPECT_EQ(flow->createdCount(), 50);
  EXPECT_EQ(activeRewards(), 50);
  for (const auto& o : flow->flowObjects) {
    // The field holds the length of the leg in seconds: 1 divided by the explosion speed of 2.
    EXPECT_EQ(o->speed, 0.5f);
    EXPECT_EQ(o->transform->position(), (Vec3{100, 100, 0}));
    // The spread is checked per axis, so a spot in a corner may lie up to about 141 units away.
    EXPECT_LE(std::fabs(o->target.x - 100), 100.0f);
    EXPECT_LE(std::fabs(o->target.y - 100), 100.0f);
  }

  eng.runFrames(29);  // 29/60 s
  for (const auto& o : flow->flowObjects) EXPECT_FALSE(onFlightLeg(*o));
  eng.frame();  // 0.5 s: every burst spot is reached
  ASSERT_EQ(flow->flowObjects.size(), 50u);
  for (const auto& o : flow->flowObjects) {
    EXPECT_TRUE(onFlightLeg(*o));
    // The flight leg takes 1 / 2 to 1 / 1 seconds, from the maximum and minimum speeds of 2 and 1.
    EXPECT_GE(o->speed, 0.5f);
    EXPECT_LE(o->speed, 1.0f);
    EXPECT_EQ(o->startTime, 0.0f);
  }

  eng.runFrames(59);  // the longest flight leg lasts 1 s
  // Up to two more frames, 61 in all, leave room for rounding in the summed frame times.
  flyHome(2);
  EXPECT_TRUE(flow->flowObjects.empty());
  EXPECT_EQ(activeRewards(), 0);

  flow->Flow();  // all 50 come from the pool
  // The count is of objects ever made, so staying at 50 shows that the second burst made none.
  EXPECT_EQ(flow->createdCount(), 50);
  EXPECT_EQ(activeRewards(), 50);
  flyHome();
  EXPECT_TRUE(flow->flowObjects.empty());
  EXPECT_EQ(flow->createdCount(), 50);
}

TEST_F(ObjectFlowTest, NewFlowRecallsTheObjectsStillInTheAir) {
  flow->Flow();
  std::set<SceneNode*> firstFlight;
  for (const auto& o : flow->flowObjects) firstFlight.insert(o->transform.get());
  eng.runFrames(30);
  int frames = 0;
  while (flow->flowObjects.size() > 30 && frames++ < 100) eng.frame();
  // The legs differ in length, so some rewards are already pooled and others still flying. Both
  // kinds are needed for the next Flow to mix them.
  const std::size_t inTheAir = flow->flowObjects.size();
  ASSERT_GT(inTheAir, 0u);
  ASSERT_LT(inTheAir, 50u);

  flow->Flow();
  EXPECT_EQ(flow->createdCount(), 50);
  ASSERT_EQ(flow->flowObjects.size(), 50u);
  std::set<SceneNode*> secondFlight;
  for (const auto& o : flow->flowObjects) {
    secondFlight.insert(o->transform.get());
    EXPECT_EQ(o->transform->position(), (Vec3{100, 100, 0}));
    EXPECT_FALSE(onFlightLeg(*o));
  }
  // The same 50 nodes fly again: those in the air were recalled and not left behind or replaced by
  // new ones.
  EXPECT_EQ(secondFlight, firstFlight);
  EXPECT_EQ(activeRewards(), 50);
}

TEST_F(ObjectFlowTest, ObjectsFollowACounterThatMoved) {
  flow->MinSpeed = flow->MaxSpeed = 1;  // every flight leg lasts 1 s
  flow->Flow();
  eng.runFrames(30);  // all on their flight legs to (300, 500)
  counter->setPosition({-200, 400, 0});
  eng.runFrames(61);                         // every leg to the old place has ended, none to the new one yet
  ASSERT_EQ(flow->flowObjects.size(), 50u);  // none recycled at the old place
  for (const auto& o : flow->flowObjects) EXPECT_TRUE(onFlightLeg(*o));
  flyHome();
  EXPECT_TRUE(flow->flowObjects.empty());
}

TEST_F(ObjectFlowTest, FlowBeforeStartIsRefusedWithAMessage) {
  SceneNode& early = eng.activeScene().createNode("Early Emitter");
  ObjectFlow& unstarted = early.addComponent<ObjectFlow>();
  // No frame has run since the component was added, so it has not started and has no pool to draw
  // from.
  unstarted.Flow();
  EXPECT_TRUE(unstarted.flowObjects.empty());
  EXPECT_EQ(unstarted.createdCount(), 0);
}

}  // namespace
