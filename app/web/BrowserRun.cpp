#include "app/web/BrowserRun.h"
#include "app/web/SlicedSceneText.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>

#include "ZevoTools/RandomReal.h"
#include "app/Autoplayer.h"
#include "app/FrontEnd.h"
#include "app/HeadlessRun.h"
#include "app/LevelObserver.h"
#include "app/UrlOptions.h"
#include "engine/core/FileRead.h"
#include "engine/core/Random.h"
#include "engine/device/Paths.h"
#include "engine/device/SettingsStore.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "engine/records/Audio.h"
#include "engine/records/UiButton.h"
#include "engine/resources/Model.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneFile.h"
#include "game/GameComponents.h"
#include "game/GameMenu.h"
#include "game/GameSounds.h"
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
  // Level documents read ahead during the start; the first frame's load uses the last of them.
  std::map<int, engine::Json> prepared;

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
    // The documents read ahead have served the first frame's load; freed a frame later, apart
    // from that long frame.
    if (frames >= 2 && !prepared.empty()) prepared.clear();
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

// --- start-up --------------------------------------------------------------------------------
//
// The start is a list of steps, each run in a task of its own, with the browser free between
// them: one long task would hold up the page (its input, its progress bar) for as long as the
// whole start takes on a slow phone. The steps keep the order the start had as one piece, so the
// game starts in the same state; what they add is reading ahead (the level documents, the models)
// what the first frames would otherwise read all at once, and making the renderer before the
// assets are in (it is installed where it always was). A step returns Again to be run once more
// (the font, a few glyphs at a time), Wait to be run again once the assets' package has arrived
// (assetsArrived) and Stop once it has said why the game cannot start. The sounds are not waited
// for: they come after the first frame (soundsArrived).
enum class Step { Done, Again, Wait, Stop };

// The most a step that can split its work spends before it hands back to the browser; the audit
// counts what a task takes beyond 50 ms on a phone 4x slower than this machine.
constexpr double kStepBudgetMs = 8;

struct Startup {
  BrowserGame* game = nullptr;
  std::deque<std::function<Step()>> steps;
  std::string error;
  std::optional<render::FontAtlasBuilder> fontBuilder;
  std::optional<render::FontAtlas> font;
  std::optional<render::RendererPrograms> programs;  // compiled by the driver while the level is read
  std::unique_ptr<render::Renderer> renderer;        // made while the assets come, installed after the level
  std::vector<std::string> models;                   // read ahead, one a step

  void then(std::function<Step()> step) { steps.push_back(std::move(step)); }
};

extern "C" void skyfist_next_step(void (*step)(void*), void* user);  // host/web/library_skyfist.js
extern "C" void skyfist_on_sounds_arrived(void (*arrived)());        // likewise
extern "C" void skyfist_on_assets_arrived(void (*arrived)());        // likewise

// The assets' package (levels, models): the page fetches it while the code's last bytes come and
// unpacks it into /assets, which may be before or after the steps need it.
bool gAssetsIn = false;
Startup* gWaitingForAssets = nullptr;

void runSteps(void* user) {
  auto* s = static_cast<Startup*>(user);
  if (s->steps.empty()) {
    delete s;
    return;
  }
  const Step result = s->steps.front()();
  if (result == Step::Stop) {
    delete s;
    return;
  }
  if (result == Step::Wait) {
    gWaitingForAssets = s;  // assetsArrived goes on
    return;
  }
  if (result == Step::Done) s->steps.pop_front();
  skyfist_next_step(&runSteps, s);
}

void assetsArrived() {
  gAssetsIn = true;
  if (Startup* s = std::exchange(gWaitingForAssets, nullptr)) skyfist_next_step(&runSteps, s);
}

// Every string of a document that names a model file: the models its scene draws.
void modelsOf(const engine::Json& j, std::vector<std::string>& out) {
  if (j.is_string()) {
    const std::string& v = j.get_ref<const std::string&>();
    if (v.size() > 4 && v.compare(v.size() - 4, 4, ".glb") == 0 && std::find(out.begin(), out.end(), v) == out.end())
      out.push_back(v);
  } else if (j.is_array() || j.is_object()) {
    for (const engine::Json& item : j) modelsOf(item, out);
  }
}

// A level's document read ahead of its load, a few of its top-level nodes per step: the whole
// text in one go would be one of the longest pieces of the start. A file that cannot be read or
// parsed is left alone: its load reads it again and reports it as it always does.
class LevelReader {
 public:
  LevelReader(BrowserGame& game, int buildIndex) : game_(game), buildIndex_(buildIndex) {}

  Step step() {
    try {
      if (!started_) return start();
      const double began = emscripten_get_now();
      while (text_.parseNext())
        if (emscripten_get_now() - began >= kStepBudgetMs) return Step::Again;
      game_.prepared.emplace(buildIndex_, text_.take());
    } catch (const std::exception&) {}
    return Step::Done;
  }

 private:
  Step start() {
    started_ = true;
    if (game_.prepared.count(buildIndex_)) return Step::Done;
    const std::string file = levelSceneFile(buildIndex_);
    engine::files::ReadResult read = engine::files::readRegularFile(file, engine::scenefile::kMaxSceneBytes,
                                                                    "a scene file");
    if (read.status != engine::files::ReadStatus::Read) return Step::Done;
    if (!text_.begin(read.text)) {
      game_.prepared.emplace(buildIndex_, engine::scenefile::parse(read.text, file));
      return Step::Done;
    }
    return Step::Again;
  }

  BrowserGame& game_;
  int buildIndex_;
  bool started_ = false;
  SlicedSceneText text_;
};

// The sounds still to decode, a file a step, once they have arrived; then the level's music.
struct SoundsArriving {
  std::vector<std::string> files;
  int scene = 0;
};

void decodeNextSound(void* user) {
  auto* s = static_cast<SoundsArriving*>(user);
  if (!s->files.empty()) {
    engine::AudioClip::load(s->files.back());
    s->files.pop_back();
    skyfist_next_step(&decodeNextSound, s);
    return;
  }
  // The level began while its music was still to come: it starts now, as a level's start does.
  engine::Engine* eng = engine::Engine::tryCurrent();
  if (eng && eng->activeScene().buildIndex() == s->scene) GameSounds::startMusic(s->scene);
  delete s;
}

// Called by the page (web/main.js) once the sounds' package is unpacked into /assets/sounds: no
// browser plays a sound before the player's first touch, so the first frame does not wait for
// them.
void soundsArrived() {
  engine::AudioClip::arrived();
  engine::Engine* eng = engine::Engine::tryCurrent();
  if (!eng) return;
  auto* arriving = new SoundsArriving{};
  arriving->scene = eng->activeScene().buildIndex();
  arriving->files = GameSounds::files(arriving->scene);
  skyfist_next_step(&decodeNextSound, arriving);
}

void startSteps(Startup& s) {
  BrowserGame* game = s.game;
  s.then([&s, game] {
    game->host = host::open(host::HostConfig{}, s.error);
    if (!game->host) {
      host::reportFatal(s.error);
      return Step::Stop;
    }
    s.programs.emplace(render::RendererPrograms::start());
    return Step::Done;
  });
  s.then([&s, game] {
    std::optional<UrlOptions> url = parseUrlOptions(game->host->launchQuery(), s.error);
    if (!url) {
      host::reportFatal(s.error);
      return Step::Stop;
    }
    for (const std::string& name : url->ignored)
      std::fprintf(stderr, "the page's address has \"%s\", which the game does not use\n", name.c_str());
    game->url = std::move(*url);
    return Step::Done;
  });
  s.then([game] {
    const Options& o = game->url.options;
    engine::paths::setDataPath(kAssetsDir);
    // The sounds come in a package of their own once the first frame is on screen (see
    // skyfist_sounds_arrived): until then a sound asked for plays silent, unreported.
    engine::AudioClip::expectLater("sounds/");
    skyfist_on_sounds_arrived(&soundsArrived);
    skyfist_on_assets_arrived(&assetsArrived);
    registerSceneComponents();
    resetProgramState();
    engine::paths::setPersistentDataPath(kDataDir);
    game->settingsFile = std::string(kDataDir) + "/settings.json";
    engine::resetSettingsForPath(game->settingsFile);
    if (o.level) {
      engine::settings().setInt("Level", *o.level);
      engine::settings().save();
    }
    if (!o.autoplay.empty()) {
      // As the headless runner does, so the same seed plays the same run.
      const std::uint32_t seed = o.seed.value_or(engine::Random::kDefaultSeed);
      engine::Random::seed(seed);
      ZevoTools::RandomReal::setTickSource([seed] { return static_cast<std::int64_t>(seed); });
    } else if (o.seed) {
      engine::Random::seed(*o.seed);
    }
    return Step::Done;
  });
  // The labels' atlas, a few glyphs a step: it is the longest single piece of the start.
  s.then([&s] {
    if (!s.fontBuilder) {
      std::string fontError;
      s.fontBuilder = render::FontAtlasBuilder::open(kFontFile, fontError);
      if (!s.fontBuilder) {
        std::fprintf(stderr, "[warning] %s; drawing text with the built-in block font\n", fontError.c_str());
        s.font = render::FontAtlas::builtIn();
        return Step::Done;
      }
    }
    const double began = emscripten_get_now();
    while (!s.fontBuilder->addGlyphs(1))
      if (emscripten_get_now() - began >= kStepBudgetMs) return Step::Again;
    s.font = s.fontBuilder->finish();
    s.fontBuilder.reset();
    return Step::Done;
  });
  s.then([&s, game] {
    const bool virtualClock = !game->url.options.autoplay.empty();
    game->eng = std::make_unique<engine::Engine>(engine::EngineOptions{true, virtualClock, 60});
    engine::Engine& eng = *game->eng;
    if (!virtualClock) {
      auto clock = std::make_unique<BrowserClock>();
      game->clock = clock.get();
      eng.setClock(std::move(clock));
    }
    // The levels' files, read through the documents read ahead while there are any.
    std::vector<engine::SceneSource> list;
    for (int i = 0; i < 5; ++i) {
      const std::string file = levelSceneFile(i);
      list.push_back({"Level " + std::to_string(i + 1), {}, [game, i, file](engine::Scene& scene) {
                        scene.setFile(file);
                        const auto doc = game->prepared.find(i);
                        if (doc == game->prepared.end()) {
                          engine::scenefile::loadFile(scene, file);
                          return;
                        }
                        try {
                          engine::scenefile::load(scene, doc->second, file);
                        } catch (const engine::SceneFileError&) { throw; } catch (const std::exception& e) {
                          throw engine::SceneFileError(file, "", e.what());  // named as a file's load names it
                        }
                      }});
    }
    eng.setBuildList(std::move(list));
    const Options& o = game->url.options;
    if (virtualClock)
      eng.input().setSource(std::make_unique<Autoplayer>(
          o.autoplay == "reckless" ? Autoplayer::Mode::Reckless : Autoplayer::Mode::Careful, o.levels));
    else {
      auto pointer = std::make_unique<host::PointerInput>();
      game->pointer = pointer.get();
      eng.input().setSource(std::move(pointer));
    }
    engine::AudioOutput* audio = game->host->startAudio(s.error);
    if (!audio) std::fprintf(stderr, "[warning] %s; playing silent\n", s.error.c_str());
    engine::AudioOutput::install(audio);
    return Step::Done;
  });
  s.then([&s] {
    try {
      s.renderer = std::make_unique<render::Renderer>(std::move(*s.font), std::move(*s.programs));
    } catch (const std::exception& e) {
      host::reportFatal(std::string("cannot draw: ") + e.what());
      return Step::Stop;
    }
    return Step::Done;
  });
  s.then([] { return gAssetsIn ? Step::Done : Step::Wait; });
  // The first scene, then the level the first frame goes on to (the saved one): read ahead, so
  // that the first frame only builds it.
  s.then([reader = std::make_shared<LevelReader>(*game, 0)] { return reader->step(); });
  s.then([game] {
    if (!game->eng->loadSceneNow(0)) {
      host::reportFatal("cannot start: " + sceneLoadProblem(game->eng->lastLoadFailure()));
      return Step::Stop;
    }
    return Step::Done;
  });
  s.then([reader = std::shared_ptr<LevelReader>(), game]() mutable {
    if (!reader) reader = std::make_shared<LevelReader>(*game, sceneOfLevel(savedLevel()));
    return reader->step();
  });
  s.then([&s, game] {
    for (const auto& [index, doc] : game->prepared) modelsOf(doc, s.models);
    // Only files that are there: a model that is missing is reported when it is drawn, as always.
    std::error_code ec;
    s.models.erase(std::remove_if(s.models.begin(), s.models.end(),
                                  [&ec](const std::string& m) {
                                    return !std::filesystem::is_regular_file(std::string(kAssetsDir) + "/" + m, ec);
                                  }),
                   s.models.end());
    return Step::Done;
  });
  s.then([&s] {
    if (s.models.empty()) return Step::Done;
    engine::ModelCache::get(s.models.back());
    s.models.pop_back();
    return s.models.empty() ? Step::Done : Step::Again;
  });
  s.then([&s, game] {
    game->renderer = &game->eng->installSystem(std::move(s.renderer));
    return Step::Done;
  });
  s.then([game] {
    const bool virtualClock = !game->url.options.autoplay.empty();
    fitToDrawable(*game->host, *game->renderer);
    game->observer = std::make_unique<LevelObserver>(*game->eng, /*quiet=*/false,
                                                     virtualClock ? game->url.options.levels : 1);
    game->observer->afterFrame();
    game->saved = stampOf(game->settingsFile);
    game->host->persist();  // the level the address set, and a store made fresh
    game->host->run([game] { return game->animationFrame(); });
    return Step::Done;
  });
}

}  // namespace

int runBrowser() {
  auto* startup = new Startup();      // lives until its last step
  startup->game = new BrowserGame();  // lives as long as the page
  startSteps(*startup);
  skyfist_next_step(&runSteps, startup);
  return 0;
}

}  // namespace skyfist
