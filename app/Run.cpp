// The front door: which way of running the options ask for. Each way lives in a file of its own
// (WindowRun, ScreenshotRun, HeadlessRun).

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/DataFolder.h"
#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "app/ScreenshotRun.h"
#include "app/WindowRun.h"
#include "engine/platform/Paths.h"

namespace skyfist {

int run(const Options& options) {
  // The engine log goes whole to the data folder the run chooses (see EngineLogRoute); the
  // console shows its errors only unless --verbose. The front ends' own notes (no display, no
  // sound) and the summaries are printed by them and stay on the console.
  const EngineLogRoute engineLog(options.verbose);
  if (options.assetsDir) engine::paths::setDataPath(*options.assetsDir);
  if (options.screenshot) return runScreenshot(options);
  if (options.scene && (options.headless || !displayAvailable())) return runSceneHeadless(options);
  if (options.headless) return runLevelsHeadless(options);
  // No front end asked for: a window when there is a display, else the headless autoplay.
  return runWindowed(options);
}

}  // namespace skyfist
