#include <cstdio>
#include <string>
#include <vector>

#include "app/BrowserRun.h"
#include "app/LevelBuilder.h"
#include "app/SceneValidator.h"
#include "app/Options.h"

int main(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
  // In a page the address carries the options, and the browser drives the frames.
  (void)argc;
  (void)argv;
  return skyfist::runBrowser();
#else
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
  return skyfist::run(*options);
#endif
}
