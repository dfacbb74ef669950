#include "app/BrowserRun.h"
#include "app/Options.h"

int main(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
  // In a page the address carries the options, and the browser drives the frames.
  (void)argc;
  (void)argv;
  return skyfist::runBrowser();
#else
  return skyfist::runCommandLine(argc, argv, skyfist::run);
#endif
}
