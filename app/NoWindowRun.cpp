// The ways of running that draw, in a build without a window front end (the WebAssembly runner
// under node): no display is ever there, so a window run says so and plays the levels headless
// (the careful autoplayer unless told otherwise), and pictures are refused.

#include <cstdio>

#include "app/HeadlessRun.h"
#include "app/ScreenshotRun.h"
#include "app/WindowRun.h"

namespace skyfist {

bool displayAvailable() { return false; }

int runWindowed(const Options& options) {
  std::fprintf(stderr, "skyfist: this build has no window; running the levels headless instead\n");
  Options headless = options;
  headless.headless = true;
  if (headless.autoplay.empty() && !headless.replay) headless.autoplay = "careful";
  return runLevelsHeadless(headless);
}

int runScreenshot(const Options& options) {
  std::fprintf(stderr, "skyfist: this build draws no pictures (--screenshot %s)\n", options.screenshot->c_str());
  return 2;
}

}  // namespace skyfist
