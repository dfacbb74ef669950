#include "app/WindowRun.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/FrontEnd.h"
#include "app/HeadlessRun.h"
#include "app/WindowInspector.h"
#include "app/SceneWatch.h"
#include "app/ScreenshotRun.h"
#include "engine/records/Audio.h"
#include "engine/scene/Camera.h"
#include "engine/loop/Engine.h"
#include "game/Character.h"
#include "game/Coin.h"
#include "game/Exp.h"
#include "game/GameComponents.h"
#include "game/StageManager.h"
#include "host/Host.h"
#include "render/GlApi.h"
#include "render/Renderer.h"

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

// One line of what the game holds now, for people and for tests driving the real window.
// `target` is a living red member clear of the blue ones, in window coordinates (origin
// top-left), or "none".
std::string stateLine(engine::Engine& eng, const host::Host& host) {
  int red = 0, blue = 0;
  std::vector<const Character*> reds, blues;
  for (const Character* c : eng.activeScene().findObjectsOfType<Character>()) {
    (c->isBlue ? blues : reds).push_back(c);
    (c->isBlue ? blue : red)++;
  }
  std::string target = "none";
  if (const engine::Camera* cam = engine::Camera::main()) {
    int ww = 0, wh = 0;
    host.windowSize(ww, wh);
    const float sx = static_cast<float>(ww) / static_cast<float>(engine::Screen::width());
    const float sy = static_cast<float>(wh) / static_cast<float>(engine::Screen::height());
    float best = -1;
    for (const Character* r : reds) {
      engine::Vec3 s = cam->worldToScreenPoint(r->node().position());
      if (!(s.z > 0) || !engine::Screen::contains({s.x, s.y})) continue;
      float clearance = 1e9f;
      for (const Character* b : blues) clearance = std::min(clearance, engine::distance(r->node().position(), b->node().position()));
      if (clearance > best) {
        best = clearance;
        const float x = s.x - static_cast<float>(engine::Screen::left());
        const float y = s.y - static_cast<float>(engine::Screen::bottom());
        target = std::to_string(static_cast<int>(x * sx)) + "," + std::to_string(static_cast<int>((static_cast<float>(engine::Screen::height()) - y) * sy));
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

// Without a window the game still shows what it does: the careful autoplayer plays on the
// virtual clock, the last frame goes to a picture when offscreen drawing works, and the summary
// is printed. A scene of --scene runs headless, as it does without a display.
int headlessInstead(const Options& o, const std::string& why) {
  if (o.scene) {
    std::fprintf(stderr, "skyfist: %s; running the scene headless instead\n", why.c_str());
    return runSceneHeadless(o);
  }
  Options h = o;
  h.headless = true;
  if (h.autoplay.empty()) h.autoplay = "careful";
  host::HostConfig probe;
  probe.offscreen = true;
  probe.width = probe.height = 16;
  std::string error;
  if (!host::open(probe, error)) {
    std::fprintf(stderr, "skyfist: %s; running the headless autoplayer instead (no picture: %s)\n", why.c_str(), error.c_str());
    return runLevelsHeadless(h);
  }
  h.screenshot = kAutoplayPicture;
  std::fprintf(stderr, "skyfist: %s; running the headless autoplayer instead, its last frame goes to %s\n", why.c_str(), kAutoplayPicture);
  return runScreenshot(h);
}

}  // namespace

bool displayAvailable() { return host::displayAvailable(); }

int runWindowed(const Options& o) {
  // A state request that comes before the game is ready must not end the process.
  std::signal(SIGUSR1, SIG_IGN);
  const bool bench = o.benchFrames > 0;
  host::HostConfig config;
  config.width = o.width;
  config.height = o.height;
  config.vsync = !bench;
  config.offscreen = !host::displayAvailable();
  if (config.offscreen && !bench) return headlessInstead(o, "no display");

  // The font's distance field takes the longest to make: it is made while the window opens and
  // the level loads.
  std::future<render::FontAtlas> font = std::async(std::launch::async, loadFont);
  std::string error;
  Clock::time_point mark = Clock::now();
  std::unique_ptr<host::Host> host = host::open(config, error);
  if (!host && bench && !config.offscreen) {
    // The benchmark measures drawing: without the window it draws offscreen, as without a display.
    std::fprintf(stderr, "skyfist: %s; drawing offscreen instead\n", error.c_str());
    config.offscreen = true;
    host = host::open(config, error);
  }
  if (!host) return headlessInstead(o, error);
  const double windowMs = millisecondsSince(mark);

  registerGameComponents();
  const auto scratch = prepareData(o, /*playersSave=*/!bench);
  host->persist();
  std::unique_ptr<engine::Engine> eng = makeEngine(/*virtualClock=*/bench, o);

  host::PointerInput* pointer = nullptr;
  if (!o.autoplay.empty()) {
    eng->input().setSource(autoplayerFor(o));
  } else {
    auto in = std::make_unique<host::PointerInput>();
    pointer = in.get();
    eng->input().setSource(std::move(in));  // the engine clicks buttons on the pointer's release
  }
  engine::AudioOutput* audio = nullptr;
  if (!bench) {
    audio = host->startAudio(error);
    if (!audio) std::fprintf(stderr, "skyfist: %s; playing silent\n", error.c_str());
  }
  engine::AudioOutput* previousOutput = engine::AudioOutput::install(audio);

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
    host.reset();
    return headlessInstead(o, e.what());
  }
  const double rendererMs = millisecondsSince(mark);
  render::Renderer& renderer = eng->installSystem(std::move(ownedRenderer));
  fitToDrawable(*host, renderer);
  auto previousHandler = std::signal(SIGUSR1, requestState);
  // Level designer's tools: the inspector (not in benchmarks unless asked) and hot reload.
  std::unique_ptr<WindowInspector> inspector;
  if (!bench || o.inspector)
    inspector = openInspector(*host, *eng, o.inspector,
                              bench ? std::unique_ptr<engine::FrameClock>(new engine::VirtualClock())
                                    : std::unique_ptr<engine::FrameClock>(new engine::WallClock()));
  std::optional<SceneWatch> watch;
  if (o.watch) watch.emplace(*eng);

  std::vector<double> frameMs;
  std::vector<int> drawCalls;
  if (bench) {
    frameMs.reserve(static_cast<std::size_t>(o.benchFrames));
    drawCalls.reserve(static_cast<std::size_t>(o.benchFrames));
    host->setFrameRate(0);  // as fast as it goes
  }
  double firstFrameMs = -1;
  long long frames = 0;

  // The last frame's work, whether the loop ends by quitting, by the frame limit or the
  // benchmark's count.
  auto finish = [&]() {
    std::signal(SIGUSR1, previousHandler);
    if (!bench) return false;
    std::vector<double> steady(frameMs.begin() + std::min<std::size_t>(1, frameMs.size()), frameMs.end());
    int dw = 0, dh = 0;
    host->drawableSize(dw, dh);
    std::printf("bench: %lld frames at %dx%d%s on %s\n", frames, dw, dh, config.offscreen ? " (offscreen)" : "", host->description().c_str());
    std::printf("bench: frame time median %.2f ms, p99 %.2f ms, worst %.2f ms (first frame excluded)\n", percentile(steady, 0.5),
                percentile(steady, 0.99), steady.empty() ? 0.0 : *std::max_element(steady.begin(), steady.end()));
    std::printf("bench: draw calls per frame: median %d, most %d\n", static_cast<int>(percentile({drawCalls.begin(), drawCalls.end()}, 0.5)),
                drawCalls.empty() ? 0 : *std::max_element(drawCalls.begin(), drawCalls.end()));
    std::printf("bench: launch to first frame %.0f ms (shaders and uploads %.0f ms of it)\n", firstFrameMs, renderer.setupMilliseconds());
    return false;
  };

  host->run([&]() {
    if (eng->quitRequested()) return finish();
    const Clock::time_point started = Clock::now();
    const host::Events events = host->pumpEvents(pointer);
    if (events.quit) eng->requestQuit();
    for (engine::KeyCode key : events.keysPressed) {
      if (key == engine::KeyCode::Escape) eng->requestQuit();
      if (key == engine::KeyCode::F2) stateRequested = 1;
    }
    if (events.resized) fitToDrawable(*host, renderer);
    if (eng->quitRequested()) return finish();
    const bool ran = !inspector || inspector->takeFrame();
    if (ran) eng->frame();
    else renderer.draw();  // paused: the picture stays, the inspector still works
    if (watch) {
      const SceneWatch::Outcome outcome = watch->poll();
      if (outcome == SceneWatch::Outcome::Refused && !inspector) std::fprintf(stderr, "skyfist: %s\n", watch->refusalMessage().c_str());
      if (inspector) inspector->setMessage(watch->refusalMessage());
    }
    if (inspector) inspector->draw(ran ? static_cast<float>(millisecondsSince(started)) : -1.0f, renderer.stats().drawCalls);
    if (bench) render::gl::Finish();  // count the drawing itself, not just handing it over
    host->swap();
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
      std::printf("%s\n", stateLine(*eng, *host).c_str());
      std::fflush(stdout);
    }
    if (bench) {
      frameMs.push_back(took);
      drawCalls.push_back(renderer.stats().drawCalls);
      return frames >= o.benchFrames ? finish() : true;
    }
    if (o.maxFrames > 0 && frames >= o.maxFrames) return finish();
    host->setFrameRate(eng->time().targetFrameRate > 0 ? eng->time().targetFrameRate : 60);
    return true;
  });

  // This way of running is the desktop's, whose loop blocks: the game is over here.
  engine::AudioOutput::install(previousOutput);
  inspector.reset();  // it lets go of the host's events and its GL objects while the context lives
  eng.reset();  // the scene goes before the renderer's context does
  host.reset();
  return 0;
}

}  // namespace skyfist
