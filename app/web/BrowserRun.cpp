#include "app/web/BrowserRun.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ZevoTools/RandomReal.h"
#include "app/Autoplayer.h"
#include "app/FrontEnd.h"
#include "app/HeadlessRun.h"
#include "app/LevelObserver.h"
#include "app/UrlOptions.h"
#include "engine/core/Random.h"
#include "engine/device/Paths.h"
#include "engine/device/SettingsStore.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "engine/records/UiButton.h"
#include "engine/scene/Camera.h"
#include "game/GameComponents.h"
#include "game/GameMenu.h"
#include "game/StageManager.h"
#include "host/Host.h"
#include "render/Font.h"
#include "render/Renderer.h"
#include "render/ScreenSpace.h"

namespace skyfist {
namespace {

// Where the page keeps its files: the build preloads the assets and the font there; the data
// folder is the browser's storage (mounted before main).
constexpr const char* kAssetsDir = "/assets";
constexpr const char* kFontFile = "/fonts/DejaVuSans.ttf";
constexpr const char* kDataDir = "/data";
constexpr int kKillVibrationMs = 30;

// The host's clock, read from the frame's time stamp (the browser's animation frame). After the
// page was hidden the next frame starts from where the game stopped: game time does not jump.
class BrowserClock final : public engine::FrameClock {
 public:
  void setNow(double ms) { now_ = ms; }
  void resume() { started_ = false; }
  double nextFrameSeconds(int) override {
    const double dt = started_ ? (now_ - last_) / 1000.0 : 0.0;
    started_ = true;
    last_ = now_;
    return dt > 0 ? dt : 0.0;
  }

 private:
  double now_ = 0, last_ = 0;
  bool started_ = false;
};

// A save replaces the store's file (written aside, renamed over it), so a new inode, size or
// time means a save happened and the browser's copy must follow.
struct FileStamp {
  ino_t inode = 0;
  off_t size = -1;
  long long mtime = 0;
  bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const std::string& file) {
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) return {};
  return {st.st_ino, st.st_size, static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

// What the player sees now, for tests and bug reports beside the run's summary: the level's state
// and the buttons that take a tap, at their share of the canvas from its top-left corner.
nlohmann::json uiView(bool playersTurn) {
  nlohmann::json view;
  view["player"] = playersTurn;  // the player's taps drive the game (not the autoplayer)
  const StageManager* sm = StageManager::instance.tryGet();
  const GameMenu* menu = GameMenu::instance.tryGet();
  std::string state = "loading";
  if (sm) {
    if (menu && menu->paused()) state = "paused";
    else if (!sm->win) state = "playing";
    else if (sm->fail && sm->fail->activeInHierarchy()) state = "failed";
    else if (sm->winUI && sm->winUI->activeInHierarchy()) state = "won";
    else state = "finishing";
  }
  view["state"] = state;
  view["hint"] = engine::Engine::current().findNode("First Punch Hint") != nullptr;
  nlohmann::json buttons = nlohmann::json::array();
  const float left = static_cast<float>(engine::Screen::left()), bottom = static_cast<float>(engine::Screen::bottom());
  const float width = static_cast<float>(engine::Screen::width()), height = static_cast<float>(engine::Screen::height());
  engine::Engine::current().activeScene().forEachNode([&](engine::SceneNode& n) {
    if (!n.activeInHierarchy()) return;
    const engine::UiButton* b = n.getComponent<engine::UiButton>();
    if (!b || !b->acceptsClicks()) return;
    const engine::Vec3 p = n.position();
    buttons.push_back({{"name", n.name()}, {"x", (p.x - left) / width}, {"y", 1 - (p.y - bottom) / height}});
  });
  view["buttons"] = std::move(buttons);
  return view;
}

struct BrowserGame {
  UrlOptions url;
  std::unique_ptr<host::Host> host;
  std::unique_ptr<engine::Engine> eng;
  render::Renderer* renderer = nullptr;
  BrowserClock* clock = nullptr;
  host::PointerInput* pointer = nullptr;
  std::unique_ptr<LevelObserver> observer;
  std::string settingsFile;
  FileStamp saved;
  long long frames = 0;
  int kills = 0;
  bool over = false;
  std::string runResult;  // an autoplayed run's summary, kept once the player has taken over

  // The autoplayed run is over: its result stays what summary() says, and the page goes on as
  // the player's, on the real clock, so the panel's buttons work.
  void handOver() {
    runResult = summaryJson(observer->summary(frames));
    auto input = std::make_unique<host::PointerInput>();
    pointer = input.get();
    eng->input().setSource(std::move(input));
    auto realClock = std::make_unique<BrowserClock>();
    clock = realClock.get();
    clock->setNow(host->frameTime());
    eng->setClock(std::move(realClock));
  }

  void afterEachFrame() {
    ++frames;
    observer->afterFrame();
    if (const StageManager* sm = StageManager::instance.tryGet()) {
      const int k = sm->deadRedCount() + sm->deadBlueCount();
      if (k > kills && settingOn("Vibration")) host->vibrate(kKillVibrationMs);
      kills = k;
    }
    const FileStamp now = stampOf(settingsFile);
    if (!(now == saved)) {
      saved = now;
      host->persist();
    }
  }

  bool animationFrame() {
    const auto began = std::chrono::steady_clock::now();
    const host::Events events = host->pumpEvents(pointer);
    if (events.resumed && clock) clock->resume();
    if (clock) clock->setNow(host->frameTime());
    if (events.resized) fitToDrawable(*host, *renderer);
    const bool virtualClock = !clock;
    const int steps = virtualClock ? url.speed : 1;
    bool drew = false;
    for (int i = 0; i < steps && !over; ++i) {
      const bool last = i == steps - 1;
      renderer->setDrawing(last);
      eng->frame();
      if (const auto& failed = eng->failedRequestedLoad()) {
        host::reportFatal("cannot go on: " + sceneLoadProblem(*failed));
        return false;
      }
      drew = last;
      afterEachFrame();
      // An autoplayed run ends as the headless one does; a player plays on.
      if (virtualClock && observer->finished()) over = true;
    }
    if (over) {
      handOver();
      over = false;
    }
    if (!drew) {
      renderer->setDrawing(true);
      renderer->draw();
    }
    host->swap();
    nlohmann::json shown = nlohmann::json::parse(runResult.empty() ? summaryJson(observer->summary(frames)) : runResult);
    shown["ui"] = uiView(pointer != nullptr);
    host->publishSummary(shown.dump());
    host->frameDone(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
    return !eng->quitRequested();
  }
};

}  // namespace

int runBrowser() {
  std::string error;
  std::unique_ptr<host::Host> opened = host::open(host::HostConfig{}, error);
  if (!opened) {
    host::reportFatal(error);
    return 2;
  }
  std::optional<UrlOptions> url = parseUrlOptions(opened->launchQuery(), error);
  if (!url) {
    host::reportFatal(error);
    return 2;
  }
  for (const std::string& name : url->ignored)
    std::fprintf(stderr, "the page's address has \"%s\", which the game does not use\n", name.c_str());

  auto* game = new BrowserGame();  // lives as long as the page
  game->url = std::move(*url);
  game->host = std::move(opened);
  const Options& o = game->url.options;

  engine::paths::setDataPath(kAssetsDir);
  registerSceneComponents();
  resetProgramState();
  engine::paths::setPersistentDataPath(kDataDir);
  game->settingsFile = std::string(kDataDir) + "/settings.json";
  engine::resetSettingsForPath(game->settingsFile);
  if (o.level) {
    engine::settings().setInt("Level", *o.level);
    engine::settings().save();
  }
  const bool virtualClock = !o.autoplay.empty();
  if (virtualClock) {
    // As the headless runner does, so the same seed plays the same run.
    const std::uint32_t seed = o.seed.value_or(engine::Random::kDefaultSeed);
    engine::Random::seed(seed);
    ZevoTools::RandomReal::setTickSource([seed] { return static_cast<std::int64_t>(seed); });
  } else if (o.seed) {
    engine::Random::seed(*o.seed);
  }

  std::string fontError;
  std::optional<render::FontAtlas> font = render::FontAtlas::fromFile(kFontFile, fontError);
  if (!font) {
    std::fprintf(stderr, "[warning] %s; drawing text with the built-in block font\n", fontError.c_str());
    font = render::FontAtlas::builtIn();
  }

  game->eng = std::make_unique<engine::Engine>(engine::EngineOptions{true, virtualClock, 60});
  engine::Engine& eng = *game->eng;
  if (!virtualClock) {
    auto clock = std::make_unique<BrowserClock>();
    game->clock = clock.get();
    eng.setClock(std::move(clock));
  }
  std::vector<engine::SceneSource> list;
  for (int i = 0; i < 5; ++i) list.push_back({"Level " + std::to_string(i + 1), levelSceneFile(i), {}});
  eng.setBuildList(std::move(list));
  if (virtualClock)
    eng.input().setSource(std::make_unique<Autoplayer>(
        o.autoplay == "reckless" ? Autoplayer::Mode::Reckless : Autoplayer::Mode::Careful, o.levels));
  else {
    auto pointer = std::make_unique<host::PointerInput>();
    game->pointer = pointer.get();
    eng.input().setSource(std::move(pointer));
  }
  engine::AudioOutput* audio = game->host->startAudio(error);
  if (!audio) std::fprintf(stderr, "[warning] %s; playing silent\n", error.c_str());
  engine::AudioOutput::install(audio);

  if (!eng.loadSceneNow(0)) {
    host::reportFatal("cannot start: " + sceneLoadProblem(eng.lastLoadFailure()));
    return 2;
  }
  try {
    game->renderer = &eng.installSystem(std::make_unique<render::Renderer>(std::move(*font)));
  } catch (const std::exception& e) {
    host::reportFatal(std::string("cannot draw: ") + e.what());
    return 2;
  }
  fitToDrawable(*game->host, *game->renderer);
  game->observer = std::make_unique<LevelObserver>(eng, /*quiet=*/false, virtualClock ? o.levels : 1);
  game->observer->afterFrame();
  game->saved = stampOf(game->settingsFile);
  game->host->persist();  // the level the address set, and a store made fresh
  game->host->run([game] { return game->animationFrame(); });
  return 0;
}

}  // namespace skyfist
