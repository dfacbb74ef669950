// Headless runs are exact: the same scene and the same scripted input give the same state, frame
// by frame; and a steady frame of a 1,000-node scene allocates nothing.

// This program's counting allocator (one definition per program).
#define SKYFIST_COUNTING_ALLOCATOR_DEFINE
#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/loop/Engine.h"
#include "engine/scene/StateHash.h"

using namespace engine;

namespace {

// Wanders about, reacting to taps, with a routine that waits on game time.
struct Wanderer : SceneComponent {
  Vec3 velocity{};
  void start() override {
    velocity = Random::insideUnitSphere();
    startRoutine(turn());
  }
  void update() override {
    if (Input::getMouseButtonDown(0)) velocity = velocity * -1.0f + Vec3{Input::mousePosition().x * 1e-3f, 0, 0};
    node().setPosition(node().position() + velocity * Time::deltaTime());
  }
  Routine turn() {
    WaitForSeconds wait{0.3f};
    for (;;) {
      co_await wait;
      velocity = Vec3{velocity.z, velocity.y, -velocity.x};
    }
  }
};

std::vector<std::uint64_t> run(int nodes, int frames) {
  Random::seed(1234);
  Engine eng;
  auto input = std::make_unique<ScriptedInput>();
  input->tap(10, {300, 500});
  input->tap(40, {700, 900});
  eng.input().setSource(std::move(input));
  for (int i = 0; i < nodes; ++i) eng.activeScene().createNode("w" + std::to_string(i)).addComponent<Wanderer>();
  std::vector<std::uint64_t> hashes;
  for (int f = 0; f < frames; ++f) {
    eng.frame();
    StateHasher h;
    hashSceneState(eng.activeScene(), h);
    hashes.push_back(h.value());
  }
  return hashes;
}

}  // namespace

TEST(Determinism, SameSceneSameInputSameHashEveryFrame) {
  auto a = run(50, 120);
  auto b = run(50, 120);
  EXPECT_EQ(a, b);
  EXPECT_NE(a.front(), a.back()) << "the scene does change";
}

TEST(Determinism, SteadyFrameOfAThousandNodesAllocatesNothing) {
  Engine eng;
  for (int i = 0; i < 1000; ++i) eng.activeScene().createNode("w").addComponent<Wanderer>();
  eng.runFrames(30);  // warm up: starts, routines, list growth
  allocs::Counting counting;
  eng.runFrames(60);
  EXPECT_EQ(counting.count(), 0u);
}
