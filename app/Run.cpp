#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "ZevoTools/ZevoTools.h"
#include "app/DemoComponents.h"
#include "app/LevelRun.h"
#include "app/Options.h"
#include "app/WindowRun.h"
#include "game/GameComponents.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Paths.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/StateHash.h"

namespace skyfist {
namespace {

std::filesystem::path sceneFile(const std::string& given) {
  std::filesystem::path p(given);
  if (p.is_absolute() || std::filesystem::exists(p)) return p;
  return engine::paths::dataPath() / p;
}

}  // namespace

int run(const Options& options) {
  if (options.assetsDir) engine::paths::setDataPath(*options.assetsDir);
  if (options.screenshot) return runScreenshot(options);
  if (options.scene && (options.headless || !displayAvailable())) return runSceneHeadless(options);
  if (options.headless) return runLevelsHeadless(options);
  // No front end asked for: a window when there is a display, else the headless autoplay.
  return runWindowed(options);
}

int runSceneHeadless(const Options& options) {
  registerGameComponents();
  demo::registerDemoComponents();
  if (options.dataDir) engine::paths::setPersistentDataPath(*options.dataDir);
  if (options.seed) engine::Random::seed(*options.seed);

  std::filesystem::path file = sceneFile(*options.scene);
  engine::Engine eng(engine::EngineOptions{true, true, 60});
  eng.setBuildList({{file.stem().string(), file, {}}});
  if (!eng.loadSceneNow(0)) {
    std::fprintf(stderr, "skyfist: cannot start: the scene %s could not be loaded (see the error above)\n", file.string().c_str());
    return 2;
  }
  if (!options.json) std::printf("running %s headless\n", file.string().c_str());
  long long frames = 0;
  while (!eng.quitRequested() && (options.maxFrames == 0 || frames < options.maxFrames)) {
    eng.frame();
    ++frames;
  }
  engine::StateHasher h;
  engine::hashSceneState(eng.activeScene(), h);
  char hash[32];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(h.value()));
  if (options.json) {
    nlohmann::json summary{{"scene", file.string()}, {"frames", frames}, {"game_seconds", eng.time().time}, {"state_hash", hash}};
    std::printf("%s\n", summary.dump().c_str());
  } else {
    std::printf("finished after %lld frames, %.3f s of game time, state %s\n", frames, eng.time().time, hash);
  }
  return 0;
}

}  // namespace skyfist
