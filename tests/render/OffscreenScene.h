#pragma once
// Draws a scene file offscreen, as the game's renderer does in a window, and hands back the
// picture. One engine, window and renderer per picture.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/Engine.h"
#include "host/Host.h"
#include "render/Renderer.h"

namespace rendertest {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // top row first
  render::Renderer::Stats stats;

  /// The pixel at (x, y), origin top-left.
  const std::uint8_t* at(int x, int y) const { return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
  /// Counts pixels for which `test(r, g, b)` holds inside the rectangle (top-left origin).
  int count(const std::function<bool(int, int, int)>& test, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) const;
  /// Writes the picture as a PNG under the build's output folder; returns the path.
  std::string save(const std::string& name) const;
};

/// A scene file with an offscreen window and a renderer, on the virtual clock.
class OffscreenScene {
 public:
  /// Opens the window at `width` x `height` and loads `sceneFile`. Throws std::runtime_error
  /// when no offscreen GL context can be had or the scene cannot be loaded.
  OffscreenScene(const std::filesystem::path& sceneFile, int width = 540, int height = 960);
  ~OffscreenScene();

  engine::Engine& engine() { return *engine_; }
  render::Renderer& renderer() { return *renderer_; }
  /// Runs frames (each drawn).
  void run(int frames);
  /// The last frame's pixels.
  Picture picture() const;

 private:
  std::unique_ptr<host::Host> host_;
  std::unique_ptr<engine::Engine> engine_;
  render::Renderer* renderer_ = nullptr;
};

/// Whether red is clearly the strongest channel (a red member's body in any light).
inline bool reddish(int r, int g, int b) { return r > 110 && r > g * 2 && r > b * 2; }
/// Whether blue is clearly the strongest channel.
inline bool bluish(int r, int g, int b) { return b > 110 && b > r * 2 && b > g * 1.4; }

}  // namespace rendertest
