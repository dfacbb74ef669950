// The front door: which way of running a program of the tree plays. Each way lives in a file of
// its own: the shared ones here in app/ (HeadlessRun), the desktop's in app/desktop/ (WindowRun,
// BenchRun, ScreenshotRun), the browser's in app/web/ (BrowserRun).
//
//   skyfist (desktop)       runCommandLine -> run(): --screenshot, --scene headless (also without
//                           a display), --headless, --bench-frames, else the window; without a
//                           display or a window, the headless autoplayer instead (playInWindow)
//   skyfist-headless (node) runCommandLine -> runHeadlessOnly(): --headless levels only
//   the page (browser)      runBrowser(): the page's address holds the options

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/DataFolder.h"
#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "app/Run.h"
#ifdef __EMSCRIPTEN__
#include "app/web/BrowserRun.h"
#else
#include <csignal>

#include "app/desktop/BenchRun.h"
#include "app/desktop/ScreenshotRun.h"
#include "app/desktop/WindowRun.h"
#include "host/Host.h"
#endif
#include "engine/core/Log.h"
#include "engine/device/Paths.h"

namespace skyfist {

#ifndef __EMSCRIPTEN__
namespace {

// Where a run without a display puts its last frame (in the working folder).
constexpr const char* kAutoplayPicture = "skyfist-autoplay.png";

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
    std::fprintf(stderr, "skyfist: %s; running the headless autoplayer instead (no picture: %s)\n", why.c_str(),
                 error.c_str());
    return runLevelsHeadless(h);
  }
  h.screenshot = kAutoplayPicture;
  std::fprintf(stderr, "skyfist: %s; running the headless autoplayer instead, its last frame goes to %s\n", why.c_str(),
               kAutoplayPicture);
  return runScreenshot(h);
}

int orInstead(const Options& o, const WindowResult& result) {
  return result.noWindow ? headlessInstead(o, *result.noWindow) : result.exitCode;
}

}  // namespace

int run(const Options& options) {
  // The engine log goes whole to the data folder the run chooses (see EngineLogRoute); the
  // console shows its errors only unless --verbose. The front ends' own notes (no display, no
  // sound) and the summaries are printed by them and stay on the console.
  const EngineLogRoute engineLog(options.verbose);
  if (options.assetsDir) engine::paths::setDataPath(*options.assetsDir);
  if (options.screenshot) return runScreenshot(options);
  if (options.scene && (options.headless || !host::displayAvailable())) return runSceneHeadless(options);
  if (options.headless) return runLevelsHeadless(options);
  if (options.benchFrames > 0) {
    // A state request that comes before the game is ready must not end the process.
    std::signal(SIGUSR1, SIG_IGN);
    return orInstead(options, runBench(options));
  }
  // No front end asked for: a window when there is a display, else the headless autoplay.
  return playInWindow(options);
}

int playInWindow(const Options& options) {
  std::signal(SIGUSR1, SIG_IGN);  // as in run(): the game is not ready for state requests yet
  if (!host::displayAvailable()) return headlessInstead(options, "no display");
  return orInstead(options, runWindowed(options));
}

int runProgram(int argc, char** argv) { return runCommandLine(argc, argv, run); }
#endif

int runHeadlessOnly(const Options& options) {
  if (options.assetsDir) engine::paths::setDataPath(*options.assetsDir);
  if (!options.headless || options.scene || options.screenshot) {
    std::fprintf(stderr, "skyfist: this build runs the levels headless only (--headless)\n");
    return 2;
  }
  return runLevelsHeadless(options);
}

#ifdef __EMSCRIPTEN__
// In a page the address carries the options, and the browser drives the frames.
int runProgram(int, char**) { return runBrowser(); }
#endif

}  // namespace skyfist
