/*
 * Draws the game without a frame-rate cap for a set number of frames and prints the timing
 * figures. WindowGame::open hands over a ready game or leaves the reason in the result. The host's
 * loop then steps it, collecting one time and one draw-call count per frame, which a single
 * closing lambda sums up however the loop ends.
 */
#include "app/desktop/BenchRun.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace skyfist {
namespace {

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(
      std::min<double>(static_cast<double>(v.size() - 1), p * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

}  // namespace

WindowResult runBench(const Options& o) {
  WindowResult result;
  std::unique_ptr<WindowGame> game = WindowGame::open(o, WindowGame::Kind::Bench, result);
  if (!game) return result;
  render::Renderer& renderer = game->renderer();
  std::vector<double> frameMs;
  std::vector<int> drawCalls;
  frameMs.reserve(static_cast<std::size_t>(o.benchFrames));
  drawCalls.reserve(static_cast<std::size_t>(o.benchFrames));
  game->host().setFrameRate(0);  // as fast as it goes

  // The figures, whether the loop ends by quitting or by the count.
  auto finish = [&]() {
    // The min keeps the start iterator valid when no frame was drawn. A run of one frame leaves
    // this empty, and its times print as 0.00.
    std::vector<double> steady(frameMs.begin() + std::min<std::size_t>(1, frameMs.size()), frameMs.end());
    int dw = 0, dh = 0;
    game->host().drawableSize(dw, dh);
    std::printf("bench: %lld frames at %dx%d%s on %s\n", game->frames(), dw, dh,
                game->config().offscreen ? " (offscreen)" : "", game->host().description().c_str());
    std::printf("bench: frame time median %.2f ms, p99 %.2f ms, worst %.2f ms (first frame excluded)\n",
                percentile(steady, 0.5), percentile(steady, 0.99),
                steady.empty() ? 0.0 : *std::max_element(steady.begin(), steady.end()));
    std::printf("bench: draw calls per frame: median %d, most %d\n",
                static_cast<int>(percentile({drawCalls.begin(), drawCalls.end()}, 0.5)),
                drawCalls.empty() ? 0 : *std::max_element(drawCalls.begin(), drawCalls.end()));
    std::printf("bench: launch to first frame %.0f ms (shaders and uploads %.0f ms of it)\n", game->firstFrameMs,
                renderer.setupMilliseconds());
    return false;
  };

  game->host().run([&]() {
    const std::optional<double> took = game->step(
        /*finishDrawing=*/true);  // count the drawing itself, not just handing it over
    if (!took) return finish();
    if (game->frames() == 1)
      std::printf(
          "bench: start-up: window and GL context %.0f ms, level scene %.0f ms, waiting for the font and making the "
          "renderer %.0f ms, first frame %.0f ms\n",
          game->windowMs, game->sceneMs, game->rendererMs, *took);
    game->answerStateRequest();
    frameMs.push_back(*took);
    drawCalls.push_back(renderer.stats().drawCalls);
    // Tested after the frame is recorded, so the last frame counts too.
    return game->frames() >= o.benchFrames ? finish() : true;
  });
  // step() returns nothing both for a quit and for a failed scene load; only the latter gives 2
  // here.
  if (result.exitCode == 0) result.exitCode = game->exitCode();
  return result;
}

}  // namespace skyfist
