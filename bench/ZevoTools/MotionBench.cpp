// Motion tasks: the per-frame tick of many move tasks, and the cost of creating tasks and workers.
// Each BM_X has a BM_X_Baseline beside it doing the same work the plainest way.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "ZevoTools/Move/MoveTask.h"
#include "ZevoTools/Move/NormalMove.h"
#include "ZevoTools/Move/RotateTask.h"
#include "ZevoTools/Move/ScaleTask.h"
#include "ZevoTools/Move/TranslateExtensions.h"
#include "ZevoTools/Update/ZevoUpdate.h"
#include "bench/ZevoTools/NodeField.h"
#include "engine/loop/Engine.h"

using namespace engine;
using namespace ZevoTools;
using namespace ZevoTools::Move;
using Update::ZevoUpdate;

namespace {

constexpr Vec3 kFarTarget{1e6f, 0, 0};  // never reached within a benchmark run
// In the baseline a step is speed times frame time: 1 * 1/60, about 0.0167 units a frame, so
// covering 1e6 units would take some 60 million frames. A target near enough to be reached would
// let moves finish mid-run and change the work being timed.
constexpr float kSpeed = 1.0f;

// --- one frame of many towards moves --------------------------------------------------------

void BM_MoveTaskUpdate(benchmark::State& state) {
  // The field empties the toolkit's lists and runs two frames first, so the frame time is already
  // nonzero when the moves begin.
  bench::NodeField field(static_cast<int>(state.range(0)));
  for (SceneNode* n : field.nodes) NormalMove::Move(*n, kFarTarget, kSpeed);
  ZevoUpdate::Tasks.tickAll();  // warm
  // Read after the untimed tick, so the setup and whatever the first tick allocates stay out of
  // the reported delta.
  const std::size_t heapBefore = bench::heapInUse();
  // The engine's own frame is not run here, so the loop times the task list alone, at the frame
  // time the field's second frame left.
  for (auto _ : state) ZevoUpdate::Tasks.tickAll();
  state.counters["heap_bytes_delta"] = static_cast<double>(bench::heapInUse() - heapBefore);
  // A rate that is inverted gives seconds per task, and the console shows it with an SI suffix.
  // With 1000 iterations over 1024 tasks in 4.096 ms, 4.096e-3 / 1,024,000 is 4e-9, printed as 4n.
  state.counters["ns_per_task"] = benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MoveTaskUpdate)->Arg(1024)->Arg(65536);

void BM_MoveTaskUpdate_Baseline(benchmark::State& state) {
  bench::NodeField field(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const float step = kSpeed * Time::deltaTime();
    for (SceneNode* n : field.nodes) n->setPosition(moveTowards(n->position(), kFarTarget, step));
    // Makes the compiler treat the node writes as observed, so it can't drop or merge passes whose
    // results are never read.
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_task"] = benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MoveTaskUpdate_Baseline)->Arg(1024)->Arg(65536);

// --- creating and registering ---------------------------------------------------------------

constexpr int kBatch = 4096;  // the lists are emptied (untimed) after each batch

// The same node takes all the moves, so the time is that of making and registering a task, not of
// touching many nodes.
void BM_MoveTaskCreate(benchmark::State& state) {
  bench::NodeField field(1);
  SceneNode& n = *field.nodes[0];
  int made = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(NormalMove::Move(n, kFarTarget, kSpeed).get());
    if (++made == kBatch) {
      // The clock stops while the lists are emptied, so teardown isn't charged to creation. Doing
      // it once per 4096 passes also spreads the cost of pausing thinly.
      state.PauseTiming();
      ZevoTools::resetToolkitState();
      made = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_MoveTaskCreate);

// The plainest form: a heap record of the same data appended to a shared list.
struct PlainMove {
  Ref<SceneNode> node;
  Vec3 target;
  float speed;
};

void BM_MoveTaskCreate_Baseline(benchmark::State& state) {
  bench::NodeField field(1);
  SceneNode& n = *field.nodes[0];
  std::vector<std::shared_ptr<PlainMove>> list;
  for (auto _ : state) {
    list.push_back(std::make_shared<PlainMove>(PlainMove{Ref<SceneNode>(n), kFarTarget, kSpeed}));
    if (list.size() == kBatch) {
      state.PauseTiming();
      // Clearing frees the records but keeps the vector's capacity, so growth of the list is paid
      // for in the first batch alone.
      list.clear();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_MoveTaskCreate_Baseline);

void BM_TransformationLerp(benchmark::State& state) {
  bench::NodeField field(1);
  SceneNode& n = *field.nodes[0];
  const RTS rts({1, 2, 3}, Quat::fromEuler(0, 90, 0), {2, 2, 2}, 1, 1, 1);
  const TransposeFlags all = TransposeFlags::position | TransposeFlags::rotation | TransposeFlags::scale;
  int made = 0;
  for (auto _ : state) {
    TransformWorker worker = TranslateExtensions::TransformationLerp(n, rts, all, MoveType::lerp, nullptr, [] {});
    // Starting is part of the timed work, as registering is in the baseline. The worker lives
    // until the end of the pass, so on a batch's last pass it still exists while the lists are
    // reset.
    worker.Start();
    if (++made == kBatch) {
      state.PauseTiming();
      ZevoTools::resetToolkitState();
      made = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_TransformationLerp);

// The plainest form: the three tasks made and registered one by one, no worker tying them.
void BM_TransformationLerp_Baseline(benchmark::State& state) {
  bench::NodeField field(1);
  SceneNode& n = *field.nodes[0];
  const RTS rts({1, 2, 3}, Quat::fromEuler(0, 90, 0), {2, 2, 2}, 1, 1, 1);
  int made = 0;
  for (auto _ : state) {
    ZevoUpdate::Register(
        std::make_shared<MoveTask>(n, rts.position, rts.moveSpeed, false, false, nullptr, MoveType::lerp));
    // The three constructors take speed, flags, callback and move type in differing orders, so
    // arguments can't be copied from one call to the next.
    ZevoUpdate::Register(std::make_shared<RotateTask>(n, rts.rotation, nullptr, MoveType::lerp, rts.rotateSpeed, false));
    ZevoUpdate::Register(std::make_shared<ScaleTask>(n, rts.scale, rts.scaleSpeed, false, nullptr, MoveType::lerp));
    // Counts passes, not tasks: three are registered per pass, so 12,288 have been registered by
    // the time of a reset.
    if (++made == kBatch) {
      state.PauseTiming();
      ZevoTools::resetToolkitState();
      made = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_TransformationLerp_Baseline);

}  // namespace
