#include "app/desktop/ScreenshotRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "ZevoTools/RandomReal.h"
#include "app/FrontEnd.h"
#include "app/HeadlessRun.h"
#include "app/LevelObserver.h"
#include "app/TapLog.h"
#include "app/desktop/WindowInspector.h"
#include "engine/core/Random.h"
#include "engine/device/SettingsStore.h"
#include "engine/records/TapFeedback.h"
#include "game/Coin.h"
#include "game/Exp.h"
#include "game/GameComponents.h"
#include "game/StageManager.h"
#include "host/Host.h"
#include "render/PngWrite.h"
#include "render/Renderer.h"

namespace skyfist {

int runScreenshot(const Options& o) {
  if (!o.screenshot || o.screenshot->empty()) {
    std::fprintf(stderr, "skyfist: --screenshot needs a file name\n");
    return 2;
  }
  host::HostConfig config;
  config.width = o.width;
  config.height = o.height;
  config.offscreen = true;
  config.resizable = false;
  std::string error;
  std::unique_ptr<host::Host> host = host::open(config, error);
  if (!host) {
    std::fprintf(stderr, "skyfist: cannot take the screenshot: %s\n", error.c_str());
    return 1;
  }
  registerSceneComponents();
  // A picture of frame N is the same whatever ran before it in this process (the first start's
  // reload, the counters).
  resetProgramState();
  engine::TapFeedback::reset();
  // As the headless runner does: the same seed draws the same picture, also in a later run.
  const std::uint32_t seed = o.seed.value_or(engine::Random::kDefaultSeed);
  engine::Random::seed(seed);
  ZevoTools::RandomReal::setTickSource([seed] { return static_cast<std::int64_t>(seed); });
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
  if (!o.autoplay.empty()) {
    eng->input().setSource(autoplayerFor(o));
  } else if (o.replay) {
    // A picture of given taps: the answer to a tap (refused or not) at the frame asked for.
    std::vector<Tap> taps;
    std::string error;
    if (!readTaps(*o.replay, taps, error)) {
      std::fprintf(stderr, "skyfist: %s\n", error.c_str());
      return 2;
    }
    eng->input().setSource(std::make_unique<ReplayInput>(std::move(taps)));
  }
  fitToDrawable(*host, renderer);
  if (!eng->loadSceneNow(0)) {
    std::fprintf(stderr, "skyfist: cannot start: %s\n", sceneLoadProblem(eng->lastLoadFailure()).c_str());
    return 2;
  }

  // --inspector: its panels over the picture, with the figures of the frames that ran.
  std::unique_ptr<WindowInspector> inspector;
  if (o.inspector) inspector = openInspector(*host, *eng, /*open=*/true);

  // Drawing changes nothing, so only the frame that is kept is drawn.
  constexpr long long kDefaultLastFrame = 60LL * 60 * 10;
  constexpr long long kFramesAfterEnd = 150;  // the win panel's count-up has finished by then
  long long last = o.atFrame > 0 ? o.atFrame : (o.maxFrames > 0 ? o.maxFrames : kDefaultLastFrame);
  bool endSeen = false;
  long long frames = 0;
  while (frames < last && !eng->quitRequested()) {
    renderer.setDrawing(frames + 1 == last);
    const auto started = std::chrono::steady_clock::now();
    eng->frame();
    ++frames;
    if (const auto& failed = eng->failedRequestedLoad()) {
      std::fprintf(stderr, "skyfist: cannot go on: %s\n", sceneLoadProblem(*failed).c_str());
      return 2;
    }
    if (inspector)
      inspector->recordFrame(
          std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - started).count(),
          renderer.stats().drawCalls);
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
  host->drawableSize(w, h);
  if (!render::writePng(*o.screenshot, w, h, renderer.readPixels(), error)) {
    std::fprintf(stderr, "skyfist: %s\n", error.c_str());
    return 1;
  }
  const StageManager* sm = StageManager::instance.tryGet();
  const bool won = sm && sm->winUI && sm->winUI->activeInHierarchy();
  const bool failed = sm && sm->fail && sm->fail->activeInHierarchy();
  std::printf(
      "level %lld (scene %d): %s, stage %d of %d, kills red %d blue %d, score %d, coins %d, %lld frames, %.2f s; "
      "picture %s\n",
      static_cast<long long>(engine::settings().getInt("Level", 0)) + 1, eng->activeScene().buildIndex(),
      won      ? "won"
      : failed ? "failed"
               : "unfinished",
      sm ? std::min<int>(sm->stageIndex + 1, static_cast<int>(sm->stages.size())) : 0,
      sm ? static_cast<int>(sm->stages.size()) : 0, sm ? sm->deadRedCount() : 0, sm ? sm->deadBlueCount() : 0, Exp::exp,
      Coin::amount, frames, eng->time().time, o.screenshot->c_str());
  inspector.reset();
  eng.reset();
  host.reset();
  return 0;
}

}  // namespace skyfist
