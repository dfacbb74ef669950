#include "app/desktop/WindowGame.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <exception>
#include <future>
#include <vector>

#include "app/HeadlessRun.h"
#include "engine/scene/Camera.h"
#include "game/Character.h"
#include "game/Coin.h"
#include "game/Exp.h"
#include "game/GameComponents.h"
#include "game/StageManager.h"
#include "render/GlApi.h"

namespace skyfist {
namespace {

using Clock = WindowGame::Clock;

// Taken when the program is loaded: "launch" for the launch-to-first-frame figure.
const Clock::time_point kLaunched = Clock::now();

volatile std::sig_atomic_t stateRequested = 0;
extern "C" void requestState(int) { stateRequested = 1; }

double millisecondsSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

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
      for (const Character* b : blues)
        clearance = std::min(clearance, engine::distance(r->node().position(), b->node().position()));
      if (clearance > best) {
        best = clearance;
        const float x = s.x - static_cast<float>(engine::Screen::left());
        const float y = s.y - static_cast<float>(engine::Screen::bottom());
        target = std::to_string(static_cast<int>(x * sx)) + "," +
                 std::to_string(static_cast<int>((static_cast<float>(engine::Screen::height()) - y) * sy));
      }
    }
  }
  const StageManager* sm = StageManager::instance.tryGet();
  char line[512];
  std::snprintf(line, sizeof line,
                "state frame=%lld scene=%d stage=%d score=%d coins=%d red_kills=%d blue_kills=%d red_left=%d "
                "blue_left=%d over=%d target=%s",
                static_cast<long long>(eng.time().frameCount), eng.activeScene().buildIndex(), sm ? sm->stageIndex : -1,
                Exp::exp, Coin::amount, sm ? sm->deadRedCount() : 0, sm ? sm->deadBlueCount() : 0, red, blue,
                levelOver() ? 1 : 0, target.c_str());
  return line;
}

}  // namespace

std::unique_ptr<WindowGame> WindowGame::open(const Options& o, Kind kind, WindowResult& failed) {
  const bool bench = kind == Kind::Bench;
  std::unique_ptr<WindowGame> game(new WindowGame());
  host::HostConfig& config = game->config_;
  config.width = o.width;
  config.height = o.height;
  config.vsync = !bench;
  config.offscreen = !host::displayAvailable();

  // The font's distance field takes the longest to make: it is made while the window opens and
  // the level loads.
  std::future<render::FontAtlas> font = std::async(std::launch::async, loadFont);
  std::string error;
  Clock::time_point mark = Clock::now();
  game->host_ = host::open(config, error);
  if (!game->host_ && bench && !config.offscreen) {
    // The benchmark measures drawing: without the window it draws offscreen, as without a display.
    std::fprintf(stderr, "skyfist: %s; drawing offscreen instead\n", error.c_str());
    config.offscreen = true;
    game->host_ = host::open(config, error);
  }
  if (!game->host_) {
    failed.noWindow = error;
    return nullptr;
  }
  game->windowMs = millisecondsSince(mark);

  registerSceneComponents();
  game->data_ = prepareData(o, /*playersSave=*/!bench);
  game->host_->persist();
  game->eng_ = makeEngine(/*virtualClock=*/bench, o);
  engine::Engine& eng = *game->eng_;

  if (!o.autoplay.empty()) {
    eng.input().setSource(autoplayerFor(o));
  } else {
    auto in = std::make_unique<host::PointerInput>();
    game->pointer_ = in.get();
    eng.input().setSource(std::move(in));  // the engine clicks buttons on the pointer's release
  }
  engine::AudioOutput* audio = nullptr;
  if (!bench) {
    audio = game->host_->startAudio(error);
    if (!audio) std::fprintf(stderr, "skyfist: %s; playing silent\n", error.c_str());
  }
  game->audio_.emplace(audio);

  mark = Clock::now();
  const bool loaded = eng.loadSceneNow(0);
  game->sceneMs = millisecondsSince(mark);
  if (!loaded) {
    game->audio_.reset();
    std::fprintf(stderr, "skyfist: cannot start: %s\n", sceneLoadProblem(eng.lastLoadFailure()).c_str());
    failed.exitCode = 2;
    return nullptr;
  }
  mark = Clock::now();
  std::unique_ptr<render::Renderer> ownedRenderer;
  try {
    ownedRenderer = std::make_unique<render::Renderer>(font.get());
  } catch (const std::exception& e) {
    failed.noWindow = e.what();
    return nullptr;
  }
  game->rendererMs = millisecondsSince(mark);
  game->renderer_ = &eng.installSystem(std::move(ownedRenderer));
  fitToDrawable(*game->host_, *game->renderer_);
  game->previousHandler_ = std::signal(SIGUSR1, requestState);
  game->handlerInstalled_ = true;
  // Level designer's tools: the inspector (not in benchmarks unless asked) and hot reload.
  if (!bench || o.inspector)
    game->inspector_ = openInspector(*game->host_, eng, o.inspector,
                                     bench ? std::unique_ptr<engine::FrameClock>(new engine::VirtualClock())
                                           : std::unique_ptr<engine::FrameClock>(new engine::WallClock()));
  if (o.watch) game->watch_.emplace(eng);
  return game;
}

WindowGame::~WindowGame() {
  if (handlerInstalled_) std::signal(SIGUSR1, previousHandler_);
  audio_.reset();
  inspector_.reset();  // it lets go of the host's events and its GL objects while the context lives
  watch_.reset();
  eng_.reset();  // the scene goes before the renderer's context does
  host_.reset();
}

std::optional<double> WindowGame::step(bool finishDrawing) {
  engine::Engine& eng = *eng_;
  if (eng.quitRequested()) return std::nullopt;
  const Clock::time_point started = Clock::now();
  const host::Events events = host_->pumpEvents(pointer_);
  if (events.quit) eng.requestQuit();
  for (engine::KeyCode key : events.keysPressed) {
    if (key == engine::KeyCode::Escape) eng.requestQuit();
    if (key == engine::KeyCode::F2) stateRequested = 1;
  }
  if (events.resized) fitToDrawable(*host_, *renderer_);
  if (eng.quitRequested()) return std::nullopt;
  const bool ran = !inspector_ || inspector_->takeFrame();
  if (ran) eng.frame();
  else renderer_->draw();  // paused: the picture stays, the inspector still works
  if (const auto& failed = eng.failedRequestedLoad()) {
    // The game cannot go on to the scene it wanted: the run ends, naming the file.
    std::fprintf(stderr, "skyfist: cannot go on: %s\n", sceneLoadProblem(*failed).c_str());
    return std::nullopt;
  }
  if (watch_) {
    const SceneWatch::Outcome outcome = watch_->poll();
    if (outcome == SceneWatch::Outcome::Refused && !inspector_)
      std::fprintf(stderr, "skyfist: %s\n", watch_->refusalMessage().c_str());
    if (inspector_) inspector_->setMessage(watch_->refusalMessage());
  }
  if (inspector_)
    inspector_->draw(ran ? static_cast<float>(millisecondsSince(started)) : -1.0f, renderer_->stats().drawCalls);
  if (finishDrawing) render::gl::Finish();
  host_->swap();
  ++frames_;
  const double took = millisecondsSince(started);
  if (firstFrameMs < 0) firstFrameMs = millisecondsSince(kLaunched);
  return took;
}

void WindowGame::answerStateRequest() {
  if (!stateRequested) return;
  stateRequested = 0;
  std::printf("%s\n", stateLine(*eng_, *host_).c_str());
  std::fflush(stdout);
}

}  // namespace skyfist
