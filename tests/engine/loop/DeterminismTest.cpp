// Headless runs are exact: the same scene and the same scripted input give the same state, frame
// by frame; and a steady frame of a 1,000-node scene allocates nothing.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Random.h"
#include "engine/loop/Engine.h"
#include "engine/scene/StateHash.h"

using namespace engine;

namespace {

std::atomic<long> allocations{0};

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

// Every plain and array form goes through malloc/free, so that no pair is mismatched.
void* operator new(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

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
  long before = allocations.load();
  eng.runFrames(60);
  EXPECT_EQ(allocations.load() - before, 0);
}
