// One headless frame of each shipped level during play, and the load of a level scene.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/device/Paths.h"
#include "engine/loop/Engine.h"
#include "engine/scene/SceneFile.h"
#include "game/GameComponents.h"
#include "game/StageManager.h"

namespace {

std::string levelFile(int i) {
  return (engine::paths::dataPath() / "scenes" / ("level" + std::to_string(i) + ".json")).string();
}

// A level scene running for a few seconds (crowds walking) before the measured frames.
struct RunningLevel {
  engine::Engine eng;
  explicit RunningLevel(int level, bool gameComponents) {
    engine::log::setStderrEnabled(false);
    skyfist::registerGameComponents();
    skyfist::StageManager::firstEnter = false;  // no reload of the saved level's scene
    eng.setBuildList({{"level", levelFile(level), {}}});
    eng.loadSceneNow(0);
    if (!gameComponents) {
      // The baseline: the same scene with every game component switched off.
      eng.activeScene().forEachNode([](engine::SceneNode& n) {
        for (const auto& c : n.components()) {
          const char* type = c->typeName();
          const engine::SceneComponent& component = *c;
          bool engineType = engine::TypeRegistry::find(type) &&
                            std::string(typeid(component).name()).find("skyfist") == std::string::npos;
          if (!engineType) c->setEnabled(false);
        }
      });
    }
    eng.runFrames(180);
  }
};

void BM_LevelFrame(benchmark::State& state) {
  RunningLevel run(static_cast<int>(state.range(0)), true);
  for (auto _ : state) run.eng.frame();
}

void BM_LevelFrame_Baseline(benchmark::State& state) {
  RunningLevel run(static_cast<int>(state.range(0)), false);
  for (auto _ : state) run.eng.frame();
}

void BM_LevelLoad(benchmark::State& state) {
  engine::log::setStderrEnabled(false);
  skyfist::registerGameComponents();
  const std::string file = levelFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    engine::Engine eng;
    engine::scenefile::loadFile(eng.activeScene(), file);
    benchmark::DoNotOptimize(eng.activeScene().rootCount());
  }
}

// The plainest load of the same file: read and parse the JSON, nothing built.
void BM_LevelLoad_Baseline(benchmark::State& state) {
  const std::string file = levelFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    auto doc = engine::Json::parse(text.str());
    benchmark::DoNotOptimize(doc.size());
  }
}

}  // namespace

BENCHMARK(BM_LevelFrame_Baseline)->DenseRange(0, 4)->ComputeStatistics("median", [](const std::vector<double>& v) {
  std::vector<double> s = v;
  std::sort(s.begin(), s.end());
  return s[s.size() / 2];
});
BENCHMARK(BM_LevelFrame)->DenseRange(0, 4);
BENCHMARK(BM_LevelLoad_Baseline)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelLoad)->Arg(4)->Unit(benchmark::kMillisecond);
