// The tick scheduler's walk, the cost of one short-lived update task, and game-time delays,
// each beside the same work done with plain loops over std::function.

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "ZevoTools/AsyncUpdate.h"
#include "ZevoTools/Update/RegisterUpdate.h"
#include "ZevoTools/Update/ZevoUpdate.h"
#include "engine/loop/Engine.h"

using namespace ZevoTools;
using namespace ZevoTools::Update;

namespace {

void clearLists() {
  ZevoUpdate::Tasks.clear();
  ZevoUpdate::LateTasks.clear();
  ZevoUpdate::FixedTasks.clear();
}

/// A started ticking component, as a running game has one.
ZevoUpdate& startedTicker(engine::Engine& eng) {
  ZevoUpdate::Checkinstance();
  eng.frame();
  return *ZevoUpdate::instance();
}

// --- one walk over many running tasks ----------------------------------------------------------

// Per task: call its callback, then test its condition, from a plain vector.
void BM_SchedulerWalk_Baseline(benchmark::State& state) {
  struct Plain {
    std::function<void()> action;
    std::function<bool()> condition;
  };
  long counter = 0;
  std::vector<Plain> tasks;
  for (int i = 0; i < state.range(0); ++i) tasks.push_back({[&counter] { ++counter; }, [] { return true; }});
  for (auto _ : state) {
    for (std::size_t i = 0; i < tasks.size(); ++i) {
      tasks[i].action();
      if (!tasks[i].condition()) break;
    }
    benchmark::DoNotOptimize(counter);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SchedulerWalk(benchmark::State& state) {
  clearLists();
  engine::Engine eng;
  long counter = 0;
  for (int i = 0; i < state.range(0); ++i) RegisterUpdate::UpdateWhile([&counter] { ++counter; }, [] { return true; });
  ZevoUpdate& ticker = startedTicker(eng);
  for (auto _ : state) {
    ticker.update();
    benchmark::DoNotOptimize(counter);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  clearLists();
}

// --- a task that lives for one tick --------------------------------------------------------------

// Make a heap task of two std::functions, list it, call it once, and drop it.
void BM_UpdateWhileCreate_Baseline(benchmark::State& state) {
  struct Plain {
    std::function<void()> action;
    std::function<bool()> condition;
    std::function<void()> then;
  };
  long counter = 0;
  std::vector<std::unique_ptr<Plain>> list;
  list.reserve(16);
  for (auto _ : state) {
    list.push_back(std::make_unique<Plain>(Plain{[&counter] { ++counter; }, [] { return false; }, {}}));
    Plain& task = *list.back();
    task.action();
    if (!task.condition()) {
      if (task.then) task.then();
      list.pop_back();
    }
    benchmark::DoNotOptimize(counter);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_UpdateWhileCreate(benchmark::State& state) {
  clearLists();
  engine::Engine eng;
  ZevoUpdate& ticker = startedTicker(eng);
  long counter = 0;
  for (auto _ : state) {
    RegisterUpdate::UpdateWhile([&counter] { ++counter; }, [] { return false; });
    ticker.update();  // first tick: the condition is false, so the task ends and leaves
    benchmark::DoNotOptimize(counter);
  }
  state.SetItemsProcessed(state.iterations());
  clearLists();
}

// --- many pending delays -------------------------------------------------------------------------

constexpr int kDelayFrames = 60;  // deadlines spread over one second of game time

float deadlineOf(int i, int n) { return (static_cast<float>(i) + 0.5f) / static_cast<float>(n); }

// The same deadlines in a plain vector, scanned each frame; due entries run and are dropped.
void BM_DelayResume_Baseline(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  long fired = 0;
  struct Pending {
    double deadline;
    std::function<void()> action;
  };
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Pending> pending;
    pending.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) pending.push_back({deadlineOf(i, n), [&fired] { ++fired; }});
    state.ResumeTiming();
    double now = 0;
    for (int f = 0; f <= kDelayFrames + 1; ++f) {
      now += 1.0 / 60.0;
      for (std::size_t i = 0; i < pending.size();) {
        if (now >= pending[i].deadline) {
          pending[i].action();
          pending[i] = std::move(pending.back());
          pending.pop_back();
        } else {
          ++i;
        }
      }
    }
    benchmark::DoNotOptimize(fired);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

struct Host : engine::SceneComponent {};

void BM_DelayResume(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  long fired = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto eng = std::make_unique<engine::Engine>();
    Host& host = eng->activeScene().createNode("host").addComponent<Host>();
    eng->frame();
    for (int i = 0; i < n; ++i) AsyncUpdate::Delay(host, deadlineOf(i, n), [&fired] { ++fired; });
    state.ResumeTiming();
    for (int f = 0; f <= kDelayFrames + 1; ++f) eng->frame();
    state.PauseTiming();
    eng.reset();
    state.ResumeTiming();
    benchmark::DoNotOptimize(fired);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_SchedulerWalk_Baseline)->Arg(1024)->Arg(32767);
BENCHMARK(BM_SchedulerWalk)->Arg(1024)->Arg(32767);
BENCHMARK(BM_UpdateWhileCreate_Baseline);
BENCHMARK(BM_UpdateWhileCreate);
BENCHMARK(BM_DelayResume_Baseline)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DelayResume)->Arg(100000)->Unit(benchmark::kMillisecond);
