#include "app/HeadlessRun.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "ZevoTools/ProgramState.h"
#include "ZevoTools/RandomReal.h"
#include "ZevoTools/Update/ZevoUpdate.h"
#include "app/Autoplayer.h"
#include "app/DataFolder.h"
#include "app/DemoComponents.h"
#include "app/LevelObserver.h"
#include "app/TapLog.h"
#include "engine/audio/Sound.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/device/Paths.h"
#include "engine/device/SettingsStore.h"
#include "engine/loop/Engine.h"
#include "engine/loop/ProgramState.h"
#include "engine/scene/StateHash.h"
#include "game/Character.h"
#include "game/Cloud.h"
#include "game/Coin.h"
#include "game/Exp.h"
#include "game/GameComponents.h"
#include "game/PlayerController.h"
#include "game/ProgramState.h"
#include "game/StageManager.h"
#include "tools/level/SceneWatch.h"

namespace skyfist {
namespace {

// Without --max-frames a run ends after ten minutes of play, counted in game time: the rate is
// the level's (44 frames a second), not a fixed number of frames.
constexpr double kDefaultPlaySeconds = 10 * 60;

void printSummary(const RunSummary& s, bool json) {
  if (json) {
    std::printf("%s\n", summaryJson(s).c_str());
    return;
  }
  std::printf(
      "level %lld (scene %d): %s, %d of %d stages, kills red %d blue %d, score %d, coins %d, %lld frames, %.2f s, "
      "state %s\n",
      static_cast<long long>(s.level) + 1, s.scene, s.result.c_str(), s.stagesCleared, s.stages, s.redKills,
      s.blueKills, s.score, s.coins, s.frames, s.gameSeconds, s.stateHash.c_str());
}

// A --scene file: as given when it exists from here, else under the assets folder.
std::filesystem::path sceneFile(const std::string& given) {
  std::filesystem::path p(given);
  if (p.is_absolute() || std::filesystem::exists(p)) return p;
  return engine::paths::dataPath() / p;
}

}  // namespace

void registerSceneComponents() {
  registerGameComponents();
  demo::registerDemoComponents();
}

std::string sceneLoadProblem(const engine::Engine::LoadFailure& f) {
  if (f.file.empty()) return "a scene could not be loaded: " + f.reason;
  return "the scene " + f.file + " could not be loaded: " + (f.place.empty() ? "" : f.place + ": ") + f.reason;
}

std::string levelSceneFile(int buildIndex) {
  return (engine::paths::dataPath() / "scenes" / ("level" + std::to_string(buildIndex) + ".json")).string();
}

int runLevelsHeadless(const Options& o) {
  std::string error;
  std::optional<RunSummary> summary = playHeadless(o, error);
  // Only a run that could not be carried out returns 2; a lost or unfinished level still prints
  // its summary and returns 0.
  if (!summary) {
    std::fprintf(stderr, "skyfist: %s\n", error.c_str());
    return 2;
  }
  printSummary(*summary, o.json);
  return 0;
}

// The program's static state as at its start, so that several runs in one process (tests) each
// begin like a fresh program: the first-start flag, the counters, the scheduler's lists.
void resetProgramState() {
  skyfist::resetGameState();
  ZevoTools::resetToolkitState();
  engine::resetEngineState();
}

std::optional<RunSummary> playHeadless(const Options& o, std::string& error, const FrameRunner& runFrame) {
  registerSceneComponents();
  resetProgramState();
  // A recording that cannot be kept is refused now, not after the whole run.
  if (o.record && !canRecordTo(*o.record, error)) return std::nullopt;
  // A headless run never touches the player's save unless it is told where to keep its data;
  // its own scratch folder goes when the run ends (it is declared before the engine, so it
  // outlives it).
  // A folder of --data-dir is held for the run (a second instance plays on a copy of it).
  if (o.dataDir) {
    if (auto problem = dataFolderProblem(*o.dataDir)) {
      error = "--data-dir: " + *problem;
      return std::nullopt;
    }
    std::error_code ec;
    std::filesystem::create_directories(*o.dataDir, ec);
    if (ec) {
      error = "--data-dir: " + *o.dataDir + " cannot be made: " + ec.message();
      return std::nullopt;
    }
  }
  std::optional<ScratchDataFolder> scratch;
  std::optional<DataFolderClaim> claim;
  if (o.dataDir) claim.emplace(*o.dataDir);
  else scratch.emplace("skyfist-run");
  const std::filesystem::path dataDir = claim ? claim->path() : scratch->path();
  engine::paths::setPersistentDataPath(dataDir);
  engine::resetSettingsForPath(dataDir / "settings.json");
  if (o.level) {
    engine::settings().setInt("Level", *o.level);
    engine::settings().save();
  }
  // Every run draws the same sequence for the same seed, also the second run in one process;
  // the toolkit's clock-seeded draws read a clock that stands still instead of the wall clock.
  const std::uint32_t seed = o.seed.value_or(engine::Random::kDefaultSeed);
  engine::Random::seed(seed);
  ZevoTools::RandomReal::setTickSource([seed] { return static_cast<std::int64_t>(seed); });

  std::unique_ptr<engine::InputSource> source;
  if (!o.autoplay.empty()) {
    source = std::make_unique<Autoplayer>(
        o.autoplay == "reckless" ? Autoplayer::Mode::Reckless : Autoplayer::Mode::Careful, o.levels);
  } else if (o.replay) {
    std::vector<Tap> taps;
    if (!readTaps(*o.replay, taps, error)) return std::nullopt;
    source = std::make_unique<ReplayInput>(std::move(taps));
  }
  std::unique_ptr<engine::InputSource> recorder;
  RecordingInput* recording = nullptr;
  if (o.record) {
    if (!source) source = std::make_unique<engine::ScriptedInput>();
    auto r = std::make_unique<RecordingInput>(*source);
    recording = r.get();
    recorder = std::move(r);
  }

  engine::Engine eng(engine::EngineOptions{true, true, 60});
  std::vector<engine::SceneSource> list;
  for (int i = 0; i < 5; ++i) list.push_back({"Level " + std::to_string(i + 1), levelSceneFile(i), {}});
  eng.setBuildList(std::move(list));
  if (recorder) eng.input().setSource(std::move(recorder));  // `source` stays here, wrapped
  else if (source) eng.input().setSource(std::move(source));

  if (!eng.loadSceneNow(0)) {
    error = "cannot start: " + sceneLoadProblem(eng.lastLoadFailure());
    return std::nullopt;
  }
  LevelObserver observer(eng, o.json, o.autoplay.empty() ? 1 : o.levels);
  observer.afterFrame();
  long long frames = 0;
  const auto withinLimit = [&] {
    return o.maxFrames > 0 ? frames < o.maxFrames : eng.time().time < kDefaultPlaySeconds;
  };
  while (withinLimit() && !eng.quitRequested() && !observer.finished() && !eng.failedRequestedLoad()) {
    if (runFrame) runFrame(eng);
    else eng.frame();
    ++frames;
    observer.afterFrame();
  }
  // The taps up to a failure are kept too: they replay it.
  if (recording && !writeTaps(*o.record, recording->taps(), error)) return std::nullopt;
  if (const auto& failed = eng.failedRequestedLoad()) {
    error = "cannot go on: " + sceneLoadProblem(*failed);
    return std::nullopt;
  }
  return observer.summary(frames);
}

int runSceneHeadless(const Options& options) {
  registerSceneComponents();
  // The folder of --data-dir, else the player's, held for the run like the window's.
  const DataFolderClaim data(options.dataDir ? std::filesystem::path(*options.dataDir)
                                             : engine::paths::persistentDataPath());
  engine::paths::setPersistentDataPath(data.path());
  engine::resetSettingsForPath(data.path() / "settings.json");
  if (options.seed) engine::Random::seed(*options.seed);

  std::filesystem::path file = sceneFile(*options.scene);
  engine::Engine eng(engine::EngineOptions{true, true, 60});
  eng.setBuildList({{file.stem().string(), file, {}}});
  if (!eng.loadSceneNow(0)) {
    std::fprintf(stderr, "skyfist: cannot start: %s\n", sceneLoadProblem(eng.lastLoadFailure()).c_str());
    return 2;
  }
  if (!options.json) std::printf("running %s headless\n", file.string().c_str());
  std::optional<SceneWatch> watch;
  if (options.watch) watch.emplace(eng);
  long long frames = 0;
  while (!eng.quitRequested() && (options.maxFrames == 0 || frames < options.maxFrames)) {
    const auto started = std::chrono::steady_clock::now();
    eng.frame();
    ++frames;
    if (const auto& failed = eng.failedRequestedLoad()) {
      std::fprintf(stderr, "skyfist: cannot go on: %s\n", sceneLoadProblem(*failed).c_str());
      return 2;
    }
    if (!watch) continue;
    switch (watch->poll()) {
      case SceneWatch::Outcome::Reloaded:
        std::printf("frame %lld: reloaded %s\n", frames, watch->file().string().c_str());
        break;
      case SceneWatch::Outcome::Refused:
        std::printf("frame %lld: %s\n", frames, watch->refusalMessage().c_str());
        break;
      case SceneWatch::Outcome::Unchanged: break;
    }
    std::fflush(stdout);
    // Someone is editing the file while this runs: hold the target rate instead of racing.
    const int rate = eng.time().targetFrameRate > 0 ? eng.time().targetFrameRate : 60;
    std::this_thread::sleep_until(started + std::chrono::microseconds(1000000 / rate));
  }
  engine::StateHasher h;
  engine::hashSceneState(eng.activeScene(), h);
  char hash[32];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(h.value()));
  if (options.json) {
    nlohmann::json summary{
        {"scene", file.string()}, {"frames", frames}, {"game_seconds", eng.time().time}, {"state_hash", hash}};
    std::printf("%s\n", summary.dump().c_str());
  } else {
    std::printf("finished after %lld frames, %.3f s of game time, state %s\n", frames, eng.time().time, hash);
  }
  return 0;
}

}  // namespace skyfist
