// Cloning a level's templates: a crowd member (Character, its body, animator, collider, renderer
// and children) and a reward coin, as the game clones them during play.

#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/device/Paths.h"
#include "engine/loop/Engine.h"
#include "engine/scene/SceneFile.h"
#include "game/Character.h"
#include "game/CharacterSpawner.h"
#include "game/GameComponents.h"
#include "game/ObjectFlow/ObjectFlow.h"
#include "game/StageManager.h"

namespace {

// Level 1 loaded, and the template the benchmark's argument names: 0 a crowd member, 1 a coin.
struct LevelTemplate {
  engine::Engine eng;
  const engine::SceneNode* source = nullptr;
  engine::SceneNode* parent = nullptr;
  explicit LevelTemplate(int which) {
    engine::log::setStderrEnabled(false);
    skyfist::registerGameComponents();
    skyfist::StageManager::firstEnter = false;
    eng.setBuildList({{"level", (engine::paths::dataPath() / "scenes" / "level0.json").string(), {}}});
    eng.loadSceneNow(0);
    if (which == 0) {
      auto* spawner = eng.activeScene().findFirstObjectOfType<skyfist::CharacterSpawner>(true);
      if (spawner && spawner->memberTemplate) source = &spawner->memberTemplate->node();
      parent = spawner ? &spawner->node() : nullptr;
    } else {
      auto* flow = eng.activeScene().findFirstObjectOfType<skyfist::ObjectFlow>(true);
      if (flow && flow->Projectile) source = flow->Projectile.tryGet();
      parent = flow ? &flow->node() : nullptr;
    }
  }
};

template <engine::SceneNode& (*Clone)(const engine::SceneNode&, engine::SceneNode*, bool)>
void cloneLoop(benchmark::State& state) {
  LevelTemplate level(static_cast<int>(state.range(0)));
  if (!level.source) {
    state.SkipWithError("level 1 has no such template");
    return;
  }
  // Sixteen clones per pass, removed again outside the timing (its pause costs about as much as
  // a clone).
  constexpr int kPerPass = 16;
  engine::SceneNode* copies[kPerPass];
  for (auto _ : state) {
    for (auto& copy : copies) copy = &Clone(*level.source, level.parent, false);
    benchmark::DoNotOptimize(copies);
    state.PauseTiming();
    for (auto* copy : copies) engine::Objects::destroyImmediate(*copy);
    engine::Objects::emptyGraveyard();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kPerPass);
}

// The clone as it was made before: the template written to scene-file JSON and read back.
void BM_Clone_Baseline(benchmark::State& state) { cloneLoop<engine::scenefile::instantiateThroughText>(state); }

// The clone copying nodes, components and fields directly through their declarations.
void BM_Clone(benchmark::State& state) {
  cloneLoop<static_cast<engine::SceneNode& (*)(const engine::SceneNode&, engine::SceneNode*, bool)>(
      engine::scenefile::instantiate)>(state);
}

}  // namespace

BENCHMARK(BM_Clone_Baseline)->Arg(0)->Arg(1);
BENCHMARK(BM_Clone)->Arg(0)->Arg(1);
