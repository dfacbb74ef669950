/*
 * Prepares a drawn run step by step: the data folder with its settings and seed, the engine with
 * its scenes, the font and the screen size. Later it picks the autoplayer's mode and tells when a
 * level has ended.
 */
#include "app/FrontEnd.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Autoplayer.h"
#include "app/HeadlessRun.h"
#include "engine/core/Random.h"
#include "engine/device/Paths.h"
#include "engine/device/SettingsStore.h"
#include "engine/scene/Camera.h"
#include "game/StageManager.h"
#include "render/ScreenSpace.h"

namespace skyfist {

RunData prepareData(const Options& o, bool playersSave) {
  RunData data;
  std::filesystem::path dir;
  // A named folder or the player's own is claimed; otherwise the run gets a scratch folder. Either
  // holder travels in the result, and the caller keeps it for the run.
  if (o.dataDir || playersSave) {
    data.claim = std::make_unique<DataFolderClaim>(o.dataDir ? std::filesystem::path(*o.dataDir)
                                                             : engine::paths::persistentDataPath());
    dir = data.claim->path();
  } else {
    data.scratch = std::make_unique<ScratchDataFolder>("skyfist-shot");
    dir = data.scratch->path();
  }
  engine::paths::setPersistentDataPath(dir);
  // The settings must point at the chosen folder before the level is set in them.
  engine::resetSettingsForPath(dir / "settings.json");
  if (o.level) {
    engine::settings().setInt("Level", *o.level);
    // On the player's own folder the level is set without a save here.
    if (!playersSave || o.dataDir) engine::settings().save();
  }
  if (o.seed) engine::Random::seed(*o.seed);
  return data;
}

// Scene files of --scene are relative to the assets folder unless absolute or found from here.
std::unique_ptr<engine::Engine> makeEngine(bool virtualClock, const Options& o) {
  auto eng = std::make_unique<engine::Engine>(engine::EngineOptions{true, virtualClock, 60});
  std::vector<engine::SceneSource> list;
  if (o.scene) {
    std::filesystem::path file(*o.scene);
    // A relative path that exists from the working directory wins over the assets folder.
    if (!file.is_absolute() && !std::filesystem::exists(file)) file = engine::paths::dataPath() / file;
    list.push_back({file.stem().string(), file, {}});
  }
  // With a scene file given, this loop adds nothing, so that file is build index 0.
  for (int i = 0; i < 5 && !o.scene; ++i) list.push_back({"Level " + std::to_string(i + 1), levelSceneFile(i), {}});
  eng->setBuildList(std::move(list));
  return eng;
}

render::FontAtlas loadFont() {
  std::string error;
  const std::string path = render::FontAtlas::defaultFontPath();
  if (auto font = render::FontAtlas::fromFile(path, error)) return std::move(*font);
  std::fprintf(stderr, "skyfist: %s (set SKYFIST_FONT to a .ttf file); drawing text with the built-in block font\n",
               error.c_str());
  return render::FontAtlas::builtIn();
}

void fitToDrawable(const host::Host& host, render::Renderer& renderer) {
  int dw = 0, dh = 0;
  host.drawableSize(dw, dh);
  // Both calls take the same size, so screen and viewport agree.
  render::fitScreen(dw, dh);
  renderer.setViewport(dw, dh);
}

std::unique_ptr<engine::InputSource> autoplayerFor(const Options& o) {
  // Every value except "reckless", an empty one included, gives the careful mode.
  return std::make_unique<Autoplayer>(o.autoplay == "reckless" ? Autoplayer::Mode::Reckless : Autoplayer::Mode::Careful);
}

bool levelOver() {
  const StageManager* sm = StageManager::instance.tryGet();
  // With no stage manager there are no panels to look at, so the level counts as still running.
  if (!sm) return false;
  return (sm->winUI && sm->winUI->activeInHierarchy()) || (sm->fail && sm->fail->activeInHierarchy());
}

}  // namespace skyfist
