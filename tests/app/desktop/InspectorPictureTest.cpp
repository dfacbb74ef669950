// The inspector in an offscreen picture of the first level: its panels are drawn over the game
// with --inspector, and nothing of them without.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <tuple>

#include "app/Options.h"
#include "app/desktop/ScreenshotRun.h"
#include "host/Host.h"
#include "render/OffscreenScene.h"
#include "render/PngFile.h"
#include "tools/inspector/InspectorOverlay.h"

namespace rendertest {
namespace {

namespace fs = std::filesystem;

// Of the pixels in a rectangle (top-left origin): the share that differ clearly between two
// pictures, and the mean brightness of each.
struct Comparison {
  double differing = 0, brightnessA = 0, brightnessB = 0;
};
Comparison compare(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
  Comparison c;
  int n = 0, far = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const std::uint8_t* p = a.at(x, y);
      const std::uint8_t* q = b.at(x, y);
      int worst = 0;
      for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(p[k] - q[k]));
      far += worst > 24;
      c.brightnessA += (p[0] + p[1] + p[2]) / 3.0;
      c.brightnessB += (q[0] + q[1] + q[2]) / 3.0;
      ++n;
    }
  c.differing = static_cast<double>(far) / n;
  c.brightnessA /= n;
  c.brightnessB /= n;
  return c;
}

Picture levelOne(const fs::path& dir, bool inspector) {
  skyfist::Options o;
  o.screenshot = (dir / (inspector ? "with.png" : "without.png")).string();
  o.atFrame = 60;
  o.level = 0;
  o.dataDir = dir.string();
  o.inspector = inspector;
  EXPECT_EQ(skyfist::runScreenshot(o), 0);
  return readPng(*o.screenshot);
}

TEST(InspectorPicture, ThePanelsShowWithTheInspectorAndOnlyThen) {
  const fs::path dir = fs::temp_directory_path() / ("skyfist-inspector-picture-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const Picture with = levelOne(dir, true);
  const Picture without = levelOne(dir, false);
  ASSERT_EQ(with.width, 540);
  ASSERT_EQ(without.width, 540);

  // The same frame of the same game: the panels (scene tree at the top left, toolkit at the top
  // right) darken what they cover, and the middle of the view, which they leave clear, is alike.
  for (const auto& [name, x0, y0, x1, y1] :
       {std::tuple{"scene tree", 10, 30, 240, 330}, std::tuple{"toolkit", 320, 30, 530, 300}}) {
    SCOPED_TRACE(name);
    const Comparison c = compare(with, without, x0, y0, x1, y1);
    EXPECT_GT(c.differing, 0.8) << with.save("inspector-with.png");
    EXPECT_LT(c.brightnessA, c.brightnessB * 0.6);
  }
  const Comparison middle = compare(with, without, 256, 640, 310, 940);
  EXPECT_LT(middle.differing, 0.01) << without.save("inspector-without.png");
  fs::remove_all(dir);
}

// The hot reload's refusal is drawn at the bottom of the view with the panels closed, and goes
// once it is cleared.
TEST(InspectorPicture, AMessageShowsAtTheBottomUntilItIsCleared) {
  host::HostConfig config;
  config.offscreen = true;
  config.resizable = false;
  std::string error;
  std::unique_ptr<host::Host> host = host::open(config, error);
  ASSERT_TRUE(host) << error;
  auto eng = std::make_unique<engine::Engine>();
  render::Renderer& renderer = eng->installSystem(std::make_unique<render::Renderer>(render::FontAtlas::builtIn()));
  renderer.setViewport(config.width, config.height);
  auto overlay = std::make_unique<skyfist::inspector::InspectorOverlay>(*host, *eng);
  auto messagePixels = [&] {
    eng->frame();
    overlay->draw(-1, renderer.stats().drawCalls);
    const std::vector<std::uint8_t> rgba = renderer.readPixels();
    int n = 0;
    for (int y = config.height - 120; y < config.height; ++y)
      for (int x = 0; x < config.width; ++x) {
        const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * config.width + x) * 4;
        n += p[0] > 180 && p[1] > 60 && p[1] < 160 && p[2] > 50 && p[2] < 150;
      }
    return n;
  };
  EXPECT_EQ(messagePixels(), 0);
  overlay->setMessage("scene not reloaded: level0.json: /nodes/3/position: wrong type: expected an array of 3 numbers");
  EXPECT_FALSE(overlay->isOpen());
  EXPECT_GT(messagePixels(), 300);
  overlay->setMessage("");
  EXPECT_EQ(messagePixels(), 0);
  overlay.reset();
  eng.reset();
}

}  // namespace
}  // namespace rendertest
