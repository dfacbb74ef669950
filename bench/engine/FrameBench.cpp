// The cost of the frame loop's hook dispatch and of the reference existence test.

#include <benchmark/benchmark.h>

#include "engine/loop/Engine.h"

using namespace engine;

namespace {

struct Empty : SceneComponent {
  void update() override { benchmark::ClobberMemory(); }
};

// The same objects called through a raw loop of virtual calls.
void BM_FrameHooks_Baseline(benchmark::State& state) {
  Engine eng;
  std::vector<SceneComponent*> list;
  for (int i = 0; i < state.range(0); ++i) list.push_back(&eng.activeScene().createNode("n").addComponent<Empty>());
  for (auto _ : state)
    for (SceneComponent* c : list) c->update();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One whole frame: clocks, starts, fixed steps, input, frame and late hooks, routines, destroys.
void BM_FrameHooks(benchmark::State& state) {
  Engine eng;
  for (int i = 0; i < state.range(0); ++i) eng.activeScene().createNode("n").addComponent<Empty>();
  eng.frame();
  for (auto _ : state) eng.frame();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RefExists_Baseline(benchmark::State& state) {
  Engine eng;
  SceneNode* raw = &eng.activeScene().createNode("n");
  for (auto _ : state) {
    benchmark::DoNotOptimize(raw);
    bool alive = raw != nullptr;
    benchmark::DoNotOptimize(alive);
  }
}

void BM_RefExists(benchmark::State& state) {
  Engine eng;
  Ref<SceneNode> ref = eng.activeScene().createNode("n");
  for (auto _ : state) {
    benchmark::DoNotOptimize(ref);
    bool alive = static_cast<bool>(ref);
    benchmark::DoNotOptimize(alive);
  }
}

}  // namespace

BENCHMARK(BM_FrameHooks_Baseline)->Arg(10000);
BENCHMARK(BM_FrameHooks)->Arg(10000);
BENCHMARK(BM_RefExists_Baseline);
BENCHMARK(BM_RefExists);
