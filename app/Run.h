#pragma once
// What runs when, for every program of the tree: the desktop's `skyfist`, the node runner
// `skyfist-headless` and the browser's page. Run.cpp is the one place that decides.

#include "app/Options.h"

namespace skyfist {

/// The program's whole start: the command line on the desktop (tools, --help, the options handed
/// to run()), the page's address in the browser (runBrowser). The process exit code.
int runProgram(int argc, char** argv);

/// The engine log's file in the data folder (see run()).
inline constexpr const char* kEngineLogName = "skyfist.log";

/// Runs what the options ask for on the desktop: a screenshot, a scene or the levels headless,
/// the benchmark, else the window (playInWindow). Returns the process exit code (0 ok, 2 bad
/// arguments or files). The engine log goes to kEngineLogName in the data folder; the console
/// shows its errors only, unless options.verbose.
int run(const Options& options);

/// Plays in a window when there is a display and the window opens; else says why in one line
/// and plays as without a display: the careful autoplayer headless (its last frame written to
/// skyfist-autoplay.png when offscreen drawing works), or the --scene file headless.
int playInWindow(const Options& options);

/// The runner of builds without a window (the node runner): headless levels only; anything else
/// is refused with exit code 2.
int runHeadlessOnly(const Options& options);

}  // namespace skyfist
