// Heap allocations per frame of level 1 once it runs steadily (after its first second), idle and
// in replayed play, counted by the program's counting allocator. The frame time is not the
// figure here: the counters are, and steady_allocs_per_frame must read 0.

#define SKYFIST_COUNTING_ALLOCATOR_DEFINE
#include "tests/support/CountingAllocator.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "tests/support/FrameAllocations.h"

namespace {

constexpr double kWarmUpSeconds = 1.0;

void report(benchmark::State& state, const allocs::FrameCounts& counts) {
  if (!counts.error.empty()) {
    state.SkipWithError(counts.error.c_str());
    return;
  }
  const double frames = static_cast<double>(counts.framesAfter(kWarmUpSeconds));
  state.counters["frames"] = frames;
  state.counters["allocs_per_frame"] = frames > 0 ? counts.allocationsAfter(kWarmUpSeconds) / frames : 0;
  state.counters["first_allocating_frame"] = static_cast<double>(counts.firstAllocatingFrameAfter(kWarmUpSeconds));
  // Leaving out the level's one-off moments (the reward flight, the level's end), which make their
  // objects and fill their pools the first time: this one must read 0.
  const double steady = static_cast<double>(counts.steadyFramesAfter(kWarmUpSeconds));
  state.counters["steady_frames"] = steady;
  state.counters["steady_allocs_per_frame"] = steady > 0 ? counts.steadyAllocationsAfter(kWarmUpSeconds) / steady : 0;
  // SKYFIST_ALLOC_FRAMES=1 lists every frame that allocated, to pair with SKYFIST_ALLOC_TRACE.
  if (const char* list = std::getenv("SKYFIST_ALLOC_FRAMES"); list && list[0] == '1')
    for (std::size_t i = 0; i < counts.allocations.size(); ++i)
      if (counts.allocations[i])
        std::fprintf(stderr, "frame %zu t=%.3f: %llu\n", i + 1, counts.gameTime[i],
                     static_cast<unsigned long long>(counts.allocations[i]));
}

// Level 1 from its start: 0 with no tap for ten seconds of game time, 1 replaying the careful
// autoplayer's taps to the win. The counters are over the frames after the level's first second.
void BM_SteadyFrameAllocations(benchmark::State& state) {
  engine::log::setStderrEnabled(false);
  const bool replay = state.range(0) == 1;
  state.SetLabel(replay ? "replayed play" : "idle");
  allocs::FrameCounts counts;
  for (auto _ : state) counts = replay ? allocs::countReplayedFrames() : allocs::countIdleFrames(440);
  report(state, counts);
}

}  // namespace

BENCHMARK(BM_SteadyFrameAllocations)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
