#include "app/desktop/WindowRun.h"

namespace skyfist {

WindowResult runWindowed(const Options& o) {
  WindowResult result;
  std::unique_ptr<WindowGame> game = WindowGame::open(o, WindowGame::Kind::Player, result);
  if (!game) return result;
  game->host().run([&]() {
    if (!game->step(/*finishDrawing=*/false)) return false;
    game->answerStateRequest();
    if (o.maxFrames > 0 && game->frames() >= o.maxFrames) return false;
    const int rate = game->engine().time().targetFrameRate;
    game->host().setFrameRate(rate > 0 ? rate : 60);
    return true;
  });
  // This way of running is the desktop's, whose loop blocks: the game is over here.
  return result;
}

}  // namespace skyfist
