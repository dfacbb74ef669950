// The front door: which way of running the options ask for. Each way lives in a file of its own
// (WindowRun, ScreenshotRun, HeadlessRun).

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "app/ScreenshotRun.h"
#include "app/WindowRun.h"
#include "engine/core/Log.h"
#include "engine/device/Paths.h"

namespace skyfist {

namespace {

// The engine log is kept whole in a file of the data folder (the one --data-dir names, else the
// user's, also for headless runs whose saves go to a scratch folder); the console shows only its
// errors, unless --verbose asks for all of it. The front ends' own notes (no display, no sound)
// and the summaries are printed by them and stay on the console.
class EngineLogRoute {
 public:
  explicit EngineLogRoute(const Options& options) : consoleBefore_(engine::log::stderrLevel()) {
    const std::filesystem::path folder =
        options.dataDir ? std::filesystem::path(*options.dataDir) : engine::paths::persistentDataPath();
    std::string error;
    if (!file_.open((folder / kEngineLogName).string(), error)) {
      std::fprintf(stderr, "skyfist: the engine log cannot be kept in a file (%s); it goes to the console\n", error.c_str());
      return;
    }
    if (!options.verbose) engine::log::setStderrLevel(engine::LogLevel::Error);
  }
  ~EngineLogRoute() { engine::log::setStderrLevel(consoleBefore_); }
  EngineLogRoute(const EngineLogRoute&) = delete;
  EngineLogRoute& operator=(const EngineLogRoute&) = delete;

 private:
  engine::LogFile file_;
  engine::LogLevel consoleBefore_;
};

}  // namespace

int run(const Options& options) {
  const EngineLogRoute engineLog(options);
  if (options.assetsDir) engine::paths::setDataPath(*options.assetsDir);
  if (options.screenshot) return runScreenshot(options);
  if (options.scene && (options.headless || !displayAvailable())) return runSceneHeadless(options);
  if (options.headless) return runLevelsHeadless(options);
  // No front end asked for: a window when there is a display, else the headless autoplay.
  return runWindowed(options);
}

}  // namespace skyfist
