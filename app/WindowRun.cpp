#include "app/WindowRun.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Autoplayer.h"
#include "app/DataFolder.h"
#include "app/LevelRun.h"
#include "app/SceneWatch.h"
#include "engine/core/Random.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SettingsStore.h"
#include "engine/records/Audio.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Engine.h"
#include "game/Character.h"
#include "game/Coin.h"
#include "game/Exp.h"
#include "game/GameComponents.h"
#include "game/StageManager.h"
#include "render/Font.h"
#include "render/Renderer.h"
#include "render/ScreenSpace.h"
#include "render/SdlAudio.h"
#include "render/SdlInput.h"
#include "render/Window.h"
#include "tools/inspector/InspectorOverlay.h"

namespace skyfist {
namespace {

using Clock = std::chrono::steady_clock;

// Taken when the program is loaded: "launch" for the launch-to-first-frame figure.
const Clock::time_point kLaunched = Clock::now();

volatile std::sig_atomic_t stateRequested = 0;
extern "C" void requestState(int) { stateRequested = 1; }

// Where a run without a display puts its last frame (in the working folder).
constexpr const char* kAutoplayPicture = "skyfist-autoplay.png";

double millisecondsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Where saved data lives. The window plays the player's own save; pictures and benchmarks use a
// fresh folder unless told otherwise, so they never move the player's level on.
// The scratch folder it returns (if any) must outlive the run: it is removed with it.
[[nodiscard]] std::unique_ptr<ScratchDataFolder> prepareData(const Options& o, bool playersSave) {
  std::unique_ptr<ScratchDataFolder> scratch;
  std::filesystem::path dir;
  if (o.dataDir) {
    dir = *o.dataDir;
  } else if (!playersSave) {
    scratch = std::make_unique<ScratchDataFolder>("skyfist-shot");
    dir = scratch->path();
  }
  if (!dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    engine::paths::setPersistentDataPath(dir);
    engine::resetSettingsForPath(dir / "settings.json");
  }
  if (o.level) {
    engine::settings().setInt("Level", *o.level);
    if (!playersSave || o.dataDir) engine::settings().save();
  }
  if (o.seed) engine::Random::seed(*o.seed);
  return scratch;
}

// The five levels, or the one scene file the command line names (--scene: the paint board, the
// engine demo, a designer's scene), relative to the assets folder unless absolute.
std::unique_ptr<engine::Engine> makeEngine(bool virtualClock, const Options& o) {
  auto eng = std::make_unique<engine::Engine>(engine::EngineOptions{true, virtualClock, 60});
  std::vector<engine::SceneSource> list;
  if (o.scene) {
    std::filesystem::path file(*o.scene);
    if (!file.is_absolute() && !std::filesystem::exists(file)) file = engine::paths::dataPath() / file;
    list.push_back({file.stem().string(), file, {}});
  }
  for (int i = 0; i < 5 && !o.scene; ++i) list.push_back({"Level " + std::to_string(i + 1), levelSceneFile(i), {}});
  eng->setBuildList(std::move(list));
  return eng;
}

render::FontAtlas loadFont() {
  std::string error;
  const std::string path = render::FontAtlas::defaultFontPath();
  if (auto font = render::FontAtlas::fromFile(path, error)) return std::move(*font);
  std::fprintf(stderr, "skyfist: %s (set SKYFIST_FONT to a .ttf file); drawing text with the built-in block font\n", error.c_str());
  return render::FontAtlas::builtIn();
}

// Tells the engine, the renderer and the input the window's current size.
void fitToWindow(const render::Window& window, render::Renderer& renderer, render::SdlInput* input) {
  int dw = 0, dh = 0, ww = 0, wh = 0, sw = 0, sh = 0;
  window.drawableSize(dw, dh);
  window.windowSize(ww, wh);
  render::screenSizeFor(dw, dh, sw, sh);
  engine::Screen::setSize(sw, sh);
  renderer.setViewport(dw, dh);
  if (input) input->setMapping(ww, wh, sw, sh);
}

std::unique_ptr<engine::InputSource> autoplayerFor(const Options& o) {
  return std::make_unique<Autoplayer>(o.autoplay == "reckless" ? Autoplayer::Mode::Reckless : Autoplayer::Mode::Careful);
}

// The level's end as a player sees it: the win or the fail panel is up.
bool levelOver() {
  const StageManager* sm = StageManager::instance.tryGet();
  if (!sm) return false;
  return (sm->winUI && sm->winUI->activeInHierarchy()) || (sm->fail && sm->fail->activeInHierarchy());
}

// One line of what the game holds now, for people and for tests driving the real window.
// `target` is a living red member clear of the blue ones, in window coordinates (origin
// top-left), or "none".
std::string stateLine(engine::Engine& eng, const render::Window& window) {
  int red = 0, blue = 0;
  std::vector<const Character*> reds, blues;
  for (const Character* c : eng.activeScene().findObjectsOfType<Character>()) {
    (c->isBlue ? blues : reds).push_back(c);
    (c->isBlue ? blue : red)++;
  }
  std::string target = "none";
  if (const engine::Camera* cam = engine::Camera::main()) {
    int ww = 0, wh = 0;
    window.windowSize(ww, wh);
    const float sx = static_cast<float>(ww) / static_cast<float>(engine::Screen::width());
    const float sy = static_cast<float>(wh) / static_cast<float>(engine::Screen::height());
    float best = -1;
    for (const Character* r : reds) {
      engine::Vec3 s = cam->worldToScreenPoint(r->node().position());
      if (!(s.z > 0) || s.x < 0 || s.y < 0 || s.x > engine::Screen::width() || s.y > engine::Screen::height()) continue;
      float clearance = 1e9f;
      for (const Character* b : blues) clearance = std::min(clearance, engine::distance(r->node().position(), b->node().position()));
      if (clearance > best) {
        best = clearance;
        target = std::to_string(static_cast<int>(s.x * sx)) + "," + std::to_string(static_cast<int>((engine::Screen::height() - s.y) * sy));
      }
    }
  }
  const StageManager* sm = StageManager::instance.tryGet();
  char line[512];
  std::snprintf(line, sizeof line, "state frame=%lld scene=%d stage=%d score=%d coins=%d red_kills=%d blue_kills=%d red_left=%d blue_left=%d over=%d target=%s",
                static_cast<long long>(eng.time().frameCount), eng.activeScene().buildIndex(), sm ? sm->stageIndex : -1, Exp::exp,
                Coin::amount, sm ? sm->deadRedCount() : 0, sm ? sm->deadBlueCount() : 0, red, blue, levelOver() ? 1 : 0,
                target.c_str());
  return line;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(std::min<double>(static_cast<double>(v.size() - 1), p * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

// The inspector over the game (F1). Without it the game plays on; the reason is said once.
std::unique_ptr<inspector::InspectorOverlay> openInspector(const render::Window& window, engine::Engine& eng, bool open) {
  try {
    auto overlay = std::make_unique<inspector::InspectorOverlay>(window.handle(), eng);
    overlay->setOpen(open);
    return overlay;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "skyfist: %s; playing without the inspector\n", e.what());
    return nullptr;
  }
}

// Window point (top-left origin) -> engine screen pixels (bottom-left origin), as the game's
// input maps it.
engine::Vec2 windowToScreen(const render::Window& window, float x, float y) {
  int ww = 0, wh = 0;
  window.windowSize(ww, wh);
  ww = std::max(ww, 1);
  wh = std::max(wh, 1);
  return {x * static_cast<float>(engine::Screen::width()) / static_cast<float>(ww),
          (static_cast<float>(wh) - y) * static_cast<float>(engine::Screen::height()) / static_cast<float>(wh)};
}

// Without a window the game still shows what it does: the careful autoplayer plays on the
// virtual clock, the last frame goes to a picture when offscreen drawing works, and the summary
// is printed.
int headlessInstead(const Options& o, const std::string& why) {
  Options h = o;
  h.headless = true;
  if (h.autoplay.empty()) h.autoplay = "careful";
  render::WindowConfig probe;
  probe.offscreen = true;
  probe.width = probe.height = 16;
  std::string error;
  if (!render::Window::open(probe, error)) {
    std::fprintf(stderr, "skyfist: %s; running the headless autoplayer instead (no picture: %s)\n", why.c_str(), error.c_str());
    return runLevelsHeadless(h);
  }
  h.screenshot = kAutoplayPicture;
  std::fprintf(stderr, "skyfist: %s; running the headless autoplayer instead, its last frame goes to %s\n", why.c_str(), kAutoplayPicture);
  return runScreenshot(h);
}

}  // namespace

bool displayAvailable() { return render::displayAvailable(); }

int runWindowed(const Options& o) {
  // A state request that comes before the game is ready must not end the process.
  std::signal(SIGUSR1, SIG_IGN);
  const bool bench = o.benchFrames > 0;
  render::WindowConfig config;
  config.width = o.width;
  config.height = o.height;
  config.vsync = !bench;
  config.offscreen = !render::displayAvailable();
  if (config.offscreen && !bench) return headlessInstead(o, "no display");
  // A touch also arrives as a mouse event and the other way round; SdlInput keeps only the
  // real one of each, so both kinds can stay on.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");

  // The font's distance field takes the longest to make: it is made while the window opens and
  // the level loads.
  std::future<render::FontAtlas> font = std::async(std::launch::async, loadFont);
  std::string error;
  Clock::time_point mark = Clock::now();
  std::unique_ptr<render::Window> window = render::Window::open(config, error);
  if (!window) return headlessInstead(o, error);
  const double windowMs = millisecondsSince(mark);

  registerGameComponents();
  const auto scratch = prepareData(o, /*playersSave=*/!bench);
  std::unique_ptr<engine::Engine> eng = makeEngine(/*virtualClock=*/bench, o);

  render::SdlInput* sdlInput = nullptr;
  if (!o.autoplay.empty()) {
    eng->input().setSource(autoplayerFor(o));
  } else {
    auto in = std::make_unique<render::SdlInput>();
    sdlInput = in.get();
    eng->input().setSource(std::move(in));  // the engine clicks buttons on the pointer's release
  }
  std::unique_ptr<render::SdlAudio> audio;
  if (!bench) {
    audio = render::SdlAudio::open(error);
    if (!audio) std::fprintf(stderr, "skyfist: %s; playing silent\n", error.c_str());
  }
  engine::AudioOutput* previousOutput = engine::AudioOutput::install(audio.get());

  mark = Clock::now();
  const bool loaded = eng->loadSceneNow(0);
  const double sceneMs = millisecondsSince(mark);
  if (!loaded) {
    engine::AudioOutput::install(previousOutput);
    std::fprintf(stderr, "skyfist: cannot start: the first level scene %s could not be loaded (see the error above)\n",
                 levelSceneFile(0).c_str());
    return 2;
  }
  mark = Clock::now();
  std::unique_ptr<render::Renderer> ownedRenderer;
  try {
    ownedRenderer = std::make_unique<render::Renderer>(font.get());
  } catch (const std::exception& e) {
    engine::AudioOutput::install(previousOutput);
    eng.reset();
    window.reset();
    return headlessInstead(o, e.what());
  }
  const double rendererMs = millisecondsSince(mark);
  render::Renderer& renderer = eng->installSystem(std::move(ownedRenderer));
  fitToWindow(*window, renderer, sdlInput);
  auto previousHandler = std::signal(SIGUSR1, requestState);
  // Level designer's tools: the inspector (not in benchmarks unless asked) and hot reload.
  std::unique_ptr<inspector::InspectorOverlay> inspector;
  if (!bench || o.inspector) inspector = openInspector(*window, *eng, o.inspector);
  if (inspector) inspector->model().installClock(bench ? std::unique_ptr<engine::FrameClock>(new engine::VirtualClock())
                                                       : std::unique_ptr<engine::FrameClock>(new engine::WallClock()));
  std::optional<SceneWatch> watch;
  if (o.watch) watch.emplace(*eng);

  std::vector<double> frameMs;
  std::vector<int> drawCalls;
  if (bench) {
    frameMs.reserve(static_cast<std::size_t>(o.benchFrames));
    drawCalls.reserve(static_cast<std::size_t>(o.benchFrames));
  }
  double firstFrameMs = -1;
  long long frames = 0;
  while (!eng->quitRequested()) {
    const Clock::time_point started = Clock::now();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) eng->requestQuit();
      // The inspector goes first: keys typed into its fields (Escape too) are not the game's.
      if (inspector && inspector->handle(e, [&](float x, float y) { return windowToScreen(*window, x, y); })) continue;
      if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) eng->requestQuit();
      if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F2 && !e.key.repeat) stateRequested = 1;
      if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED))
        fitToWindow(*window, renderer, sdlInput);
      if (sdlInput) sdlInput->handle(e);
    }
    if (eng->quitRequested()) break;
    const bool ran = !inspector || inspector->model().takeFrame();
    if (ran) eng->frame();
    else renderer.draw();  // paused: the picture stays, the inspector still works
    if (watch) {
      const SceneWatch::Outcome outcome = watch->poll();
      if (outcome == SceneWatch::Outcome::Refused && !inspector) std::fprintf(stderr, "skyfist: %s\n", watch->refusalMessage().c_str());
      if (inspector) inspector->setMessage(watch->refusalMessage());
    }
    if (inspector) inspector->draw(ran ? static_cast<float>(millisecondsSince(started)) : -1.0f, renderer.stats().drawCalls);
    if (bench) render::gl::Finish();  // count the drawing itself, not just handing it over
    window->swap();
    ++frames;
    const double took = millisecondsSince(started);
    if (firstFrameMs < 0) {
      firstFrameMs = millisecondsSince(kLaunched);
      if (bench)
        std::printf("bench: start-up: window and GL context %.0f ms, level scene %.0f ms, waiting for the font and making the renderer %.0f ms, first frame %.0f ms\n",
                    windowMs, sceneMs, rendererMs, took);
    }
    if (stateRequested) {
      stateRequested = 0;
      std::printf("%s\n", stateLine(*eng, *window).c_str());
      std::fflush(stdout);
    }
    if (bench) {
      frameMs.push_back(took);
      drawCalls.push_back(renderer.stats().drawCalls);
      if (frames >= o.benchFrames) break;
      continue;
    }
    if (o.maxFrames > 0 && frames >= o.maxFrames) break;
    // Hold the target rate when the display does not (no vsync, or a hidden window).
    const int rate = eng->time().targetFrameRate > 0 ? eng->time().targetFrameRate : 60;
    const double budget = 1000.0 / rate;
    const double spent = millisecondsSince(started);
    if (spent + 1 < budget) SDL_Delay(static_cast<Uint32>(budget - spent));
  }
  std::signal(SIGUSR1, previousHandler);

  if (bench) {
    std::vector<double> steady(frameMs.begin() + std::min<std::size_t>(1, frameMs.size()), frameMs.end());
    int dw = 0, dh = 0;
    window->drawableSize(dw, dh);
    std::printf("bench: %lld frames at %dx%d%s on %s\n", frames, dw, dh, config.offscreen ? " (offscreen)" : "", window->description().c_str());
    std::printf("bench: frame time median %.2f ms, p99 %.2f ms, worst %.2f ms (first frame excluded)\n", percentile(steady, 0.5),
                percentile(steady, 0.99), steady.empty() ? 0.0 : *std::max_element(steady.begin(), steady.end()));
    std::printf("bench: draw calls per frame: median %d, most %d\n", static_cast<int>(percentile({drawCalls.begin(), drawCalls.end()}, 0.5)),
                drawCalls.empty() ? 0 : *std::max_element(drawCalls.begin(), drawCalls.end()));
    std::printf("bench: launch to first frame %.0f ms (shaders and uploads %.0f ms of it)\n", firstFrameMs, renderer.setupMilliseconds());
  }
  engine::AudioOutput::install(previousOutput);
  inspector.reset();
  eng.reset();  // the scene goes before the renderer's context does
  window.reset();
  return 0;
}

int runScreenshot(const Options& o) {
  if (!o.screenshot || o.screenshot->empty()) {
    std::fprintf(stderr, "skyfist: --screenshot needs a file name\n");
    return 2;
  }
  render::WindowConfig config;
  config.width = o.width;
  config.height = o.height;
  config.offscreen = true;
  config.resizable = false;
  std::string error;
  std::unique_ptr<render::Window> window = render::Window::open(config, error);
  if (!window) {
    std::fprintf(stderr, "skyfist: cannot take the screenshot: %s\n", error.c_str());
    return 1;
  }
  registerGameComponents();
  const auto scratch = prepareData(o, /*playersSave=*/false);
  std::unique_ptr<render::Renderer> ownedRenderer;
  try {
    ownedRenderer = std::make_unique<render::Renderer>(loadFont());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "skyfist: cannot take the screenshot: %s\n", e.what());
    return 1;
  }
  std::unique_ptr<engine::Engine> eng = makeEngine(/*virtualClock=*/true, o);
  render::Renderer& renderer = eng->installSystem(std::move(ownedRenderer));
  if (!o.autoplay.empty()) eng->input().setSource(autoplayerFor(o));
  fitToWindow(*window, renderer, nullptr);
  if (!eng->loadSceneNow(0)) {
    std::fprintf(stderr, "skyfist: cannot start: the first level scene %s could not be loaded (see the error above)\n",
                 levelSceneFile(0).c_str());
    return 2;
  }

  std::unique_ptr<inspector::InspectorOverlay> inspector;
  if (o.inspector) inspector = openInspector(*window, *eng, true);

  // Drawing changes nothing, so only the frame that is kept is drawn.
  constexpr long long kDefaultLastFrame = 60LL * 60 * 10;
  constexpr long long kFramesAfterEnd = 150;  // the win panel's count-up has finished by then
  long long last = o.atFrame > 0 ? o.atFrame : (o.maxFrames > 0 ? o.maxFrames : kDefaultLastFrame);
  bool endSeen = false;
  long long frames = 0;
  while (frames < last && !eng->quitRequested()) {
    renderer.setDrawing(frames + 1 == last);
    const Clock::time_point started = Clock::now();
    eng->frame();
    ++frames;
    if (inspector) inspector->model().recordFrame(static_cast<float>(millisecondsSince(started)), renderer.stats().drawCalls);
    if (o.atFrame == 0 && !endSeen && levelOver()) {
      endSeen = true;
      last = std::min(last, frames + kFramesAfterEnd);
    }
  }
  if (frames < last || !renderer.drewLastFrame()) {
    renderer.setDrawing(true);
    renderer.draw();
  }
  if (inspector) inspector->draw(-1.0f, renderer.stats().drawCalls);
  int w = 0, h = 0;
  window->drawableSize(w, h);
  if (!render::writePng(*o.screenshot, w, h, renderer.readPixels(), error)) {
    std::fprintf(stderr, "skyfist: %s\n", error.c_str());
    return 1;
  }
  const StageManager* sm = StageManager::instance.tryGet();
  const bool won = sm && sm->winUI && sm->winUI->activeInHierarchy();
  const bool failed = sm && sm->fail && sm->fail->activeInHierarchy();
  std::printf("level %lld (scene %d): %s, stage %d of %d, kills red %d blue %d, score %d, coins %d, %lld frames, %.2f s; picture %s\n",
              static_cast<long long>(engine::settings().getInt("Level", 0)) + 1, eng->activeScene().buildIndex(),
              won ? "won" : failed ? "failed" : "unfinished", sm ? std::min<int>(sm->stageIndex + 1, static_cast<int>(sm->stages.size())) : 0,
              sm ? static_cast<int>(sm->stages.size()) : 0, sm ? sm->deadRedCount() : 0, sm ? sm->deadBlueCount() : 0, Exp::exp,
              Coin::amount, frames, eng->time().time, o.screenshot->c_str());
  inspector.reset();
  eng.reset();
  window.reset();
  return 0;
}

}  // namespace skyfist
