// A steady physics step allocates nothing: bodies moving in and out of each other make and break
// pairs (contact manifolds, broadphase tree nodes) and their hooks are delivered, all from memory
// kept from earlier steps. Counted by the program's counting allocator, not timed.

#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"

using namespace engine;
using namespace physicstest;

namespace {

struct HookCount : SceneComponent {
  int enters = 0, exits = 0, hits = 0, leaves = 0;
  void onTriggerEnter(Collider&) override { ++enters; }
  void onTriggerExit(Collider&) override { ++exits; }
  void onCollisionEnter(const Collision&) override { ++hits; }
  void onCollisionExit(const Collision&) override { ++leaves; }
};

struct SteadyStepTest : PhysicsFixture, ::testing::Test {};

TEST_F(SteadyStepTest, PairsMadeAndBrokenEveryStepAllocateNothingOnceWarm) {
  floor();
  std::vector<SphereCollider*> movers;
  for (int i = 0; i < 6; ++i) {
    auto& s = sphere("Mover" + std::to_string(i), {0, 1, float(i) * 1.5f}, 0.5f, true);
    kinematic(s);
    movers.push_back(&s);
  }
  HookCount* count = nullptr;
  for (int i = 0; i < 4; ++i) {
    // Long enough to cross every mover's lane.
    auto& c = box("Wall" + std::to_string(i), {float(i) * 2 - 3, 1, 3.75f}, {0.5f, 2, 10});
    if (!count) count = &c.node().addComponent<HookCount>();
  }
  auto& crate = box("Crate", {0, 3, -4}, {1, 1, 1});
  crate.node().addComponent<Rigidbody>();
  auto& crateCount = crate.node().addComponent<HookCount>();

  // Each mover sweeps across the row of walls and back, out of phase with the others, in steps
  // and pauses as walkers do: a body that rests a while goes over to the broadphase's tree of
  // resting bodies, and back when it moves again.
  int step = 0;
  auto run = [&](int n) {
    for (int i = 0; i < n; ++i, ++step)
      for (std::size_t m = 0; m < movers.size(); ++m) {
        if ((step / 5 + static_cast<int>(m)) % 2 == 0) continue;
        const float x = 5 * std::sin(0.05f * float(step) + float(m));
        movers[m]->node().setPosition({x, 1, float(m) * 1.5f});
      }
    steps(n);
  };
  auto runCounted = [&](int n) {
    for (int i = 0; i < n; ++i) run(1);
  };
  runCounted(400);  // every pair met and parted a few times; the crate has landed
  const int entersBefore = count->enters, exitsBefore = count->exits;

  allocs::Counting counting;
  runCounted(400);
  EXPECT_EQ(counting.count(), 0u);
  EXPECT_GT(count->enters, entersBefore) << "pairs kept forming while counted";
  EXPECT_GT(count->exits, exitsBefore);
  EXPECT_EQ(crateCount.hits, 1) << "the crate rests on the floor";
}

}  // namespace
