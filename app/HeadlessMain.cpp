// The runner for builds without a window front end (the WebAssembly build run by node): the
// desktop executable's command line without its window and pictures, so its headless runs,
// summaries, level files and validation can be set beside the desktop's.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/LevelBuilder.h"
#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "app/SceneValidator.h"
#include "engine/platform/Paths.h"

int main(int argc, char** argv) {
#ifdef SKYFIST_TREE_ASSETS_DIR
  // Under node there is no program folder to find the assets beside: the tree's, unless the
  // environment names others.
  if (!std::getenv("SKYFIST_ASSETS_DIR")) engine::paths::setDataPath(SKYFIST_TREE_ASSETS_DIR);
#endif
  if (argc >= 2 && std::string(argv[1]) == "validate") return skyfist::validateFiles({argv + 2, argv + argc});
  if (argc >= 2 && std::string(argv[1]) == "build-levels") return skyfist::buildLevels(argc >= 3 ? argv[2] : "");
  std::string error, help;
  auto options = skyfist::parseOptions(argc, argv, error, help);
  if (!options) {
    if (!help.empty()) {
      std::printf("%s", help.c_str());
      return 0;
    }
    std::fprintf(stderr, "skyfist: %s\n", error.c_str());
    return 2;
  }
  if (options->assetsDir) engine::paths::setDataPath(*options->assetsDir);
  if (!options->headless || options->scene || options->screenshot) {
    std::fprintf(stderr, "skyfist: this build runs the levels headless only (--headless)\n");
    return 2;
  }
  return skyfist::runLevelsHeadless(*options);
}
