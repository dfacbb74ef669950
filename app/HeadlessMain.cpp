// The runner for builds without a window front end (the WebAssembly build run by node): the
// desktop executable's command line without its window and pictures, so its headless runs,
// summaries, level files and validation can be set beside the desktop's.
#include <cstdlib>

#include "app/Options.h"
#include "app/Run.h"
#include "engine/device/Paths.h"

int main(int argc, char** argv) {
#ifdef SKYFIST_TREE_ASSETS_DIR
  // Under node there is no program folder to find the assets beside: the tree's, unless the
  // environment names others.
  if (!std::getenv("SKYFIST_ASSETS_DIR")) engine::paths::setDataPath(SKYFIST_TREE_ASSETS_DIR);
#endif
  return skyfist::runCommandLine(argc, argv, skyfist::runHeadlessOnly);
}
