// Tweens: one frame of many position tweens, and the cost of making one.
// Each BM_X has a BM_X_Baseline beside it doing the same work the plainest way.

#include <benchmark/benchmark.h>

#include <vector>

#include "ZevoTools/Tween/Tween.h"
#include "ZevoTools/Update/ZevoUpdate.h"
#include "bench/ZevoTools/NodeField.h"
#include "engine/loop/Engine.h"
#include "engine/scene/SceneNode.h"

using namespace engine;
using namespace ZevoTools::Tween;
using ZevoTools::Update::ZevoUpdate;

namespace {

constexpr float kLong = 1e6f;  // seconds: no tween ends within a run
constexpr Vec3 kTarget{100, 50, -20};

void perTask(benchmark::State& state) {
  state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// --- one frame of many position tweens --------------------------------------------------------

void BM_TweenUpdate(benchmark::State& state) {
  bench::NodeField field(static_cast<int>(state.range(0)));
  for (SceneNode* n : field.nodes) Tweens::move(*n, kTarget, kLong).ease(Ease::OutQuad);
  ZevoUpdate::Tasks.tickAll();  // the first walk reads every start value
  const std::size_t heapBefore = bench::heapInUse();
  for (auto _ : state) ZevoUpdate::Tasks.tickAll();
  state.counters["heap_bytes_delta"] = static_cast<double>(bench::heapInUse() - heapBefore);
  perTask(state);
}
BENCHMARK(BM_TweenUpdate)->Arg(1024)->Arg(65536);

// The same work by hand: each node's own clock, the same easing, the same write.
void BM_TweenUpdate_Baseline(benchmark::State& state) {
  bench::NodeField field(static_cast<int>(state.range(0)));
  struct Plain {
    SceneNode* node;
    Vec3 from, to;
    double elapsed;
    float duration;
  };
  std::vector<Plain> plain;
  for (SceneNode* n : field.nodes) plain.push_back({n, n->position(), kTarget, 0, kLong});
  for (auto _ : state) {
    const double dt = Time::deltaTime();
    for (Plain& p : plain) {
      p.elapsed += dt;
      const float f = evaluate(Ease::OutQuad, static_cast<float>(p.elapsed / p.duration));
      p.node->setPosition(p.from + (p.to - p.from) * f);
    }
    benchmark::ClobberMemory();
  }
  perTask(state);
}
BENCHMARK(BM_TweenUpdate_Baseline)->Arg(1024)->Arg(65536);

// --- making one -------------------------------------------------------------------------------

constexpr int kBatch = 4096;  // the pool is emptied (untimed) after each batch

void BM_TweenCreate(benchmark::State& state) {
  bench::NodeField field(1);
  SceneNode& n = *field.nodes[0];
  Tweens::reserve(kBatch);
  int made = 0;
  std::size_t heapGrowth = 0;
  std::size_t heapBefore = bench::heapInUse();
  for (auto _ : state) {
    benchmark::DoNotOptimize(Tweens::move(n, kTarget, 1.0f).ease(Ease::OutBack).slotIndex());
    if (++made == kBatch) {
      state.PauseTiming();
      heapGrowth += bench::heapInUse() - heapBefore;
      Tweens::reset();
      made = 0;
      heapBefore = bench::heapInUse();
      state.ResumeTiming();
    }
  }
  state.counters["heap_bytes_per_tween"] = benchmark::Counter(
      static_cast<double>(heapGrowth + bench::heapInUse() - heapBefore) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TweenCreate);

// The plainest form: the same record appended to a list that keeps its room.
void BM_TweenCreate_Baseline(benchmark::State& state) {
  bench::NodeField field(1);
  SceneNode& n = *field.nodes[0];
  struct Plain {
    Ref<SceneNode> node;
    Vec3 from, to;
    double elapsed;
    float duration;
    Ease ease;
  };
  std::vector<Plain> list;
  list.reserve(kBatch);
  for (auto _ : state) {
    list.push_back({Ref<SceneNode>(n), {}, kTarget, 0, 1.0f, Ease::OutBack});
    benchmark::DoNotOptimize(list.back().duration);
    if (list.size() == kBatch) {
      state.PauseTiming();
      list.clear();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_TweenCreate_Baseline);

}  // namespace
