// The headless runner on its own, for builds without a window front end (the WebAssembly build
// run by node): the same command line, runs and summaries as `skyfist --headless`.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "engine/platform/Paths.h"

int main(int argc, char** argv) {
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
#ifdef SKYFIST_TREE_ASSETS_DIR
  // The program runs inside node, so there is no program folder to find the assets beside.
  if (!std::getenv("SKYFIST_ASSETS_DIR")) engine::paths::setDataPath(SKYFIST_TREE_ASSETS_DIR);
#endif
  if (!options->headless || options->scene || options->screenshot) {
    std::fprintf(stderr, "skyfist: this build runs the levels headless only (--headless)\n");
    return 2;
  }
  return skyfist::runLevelsHeadless(*options);
}
