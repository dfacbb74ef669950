// The paint scene as a player meets it: held taps on the board paint, or erase, under the pointer.

#include <gtest/gtest.h>

#include <memory>

#include "ZevoTools/Paint/PaintComponents.h"
#include "ZevoTools/Paint/RaycastPainter.h"
#include "ZevoTools/Paint/ZevoMaterial.h"
#include "engine/loop/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneFile.h"

namespace {

using engine::Rgba8;
using ZevoTools::Paint::PaintMode;
using ZevoTools::Paint::RaycastPainter;
using ZevoTools::Paint::ZevoMaterial;

constexpr Rgba8 kWhite{255, 255, 255, 255};

class PaintSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::registerEngineComponents();
    engine::registerPhysicsComponents();
    ZevoTools::registerPaintComponents();
    engine::Screen::resetSize();
    engine::scenefile::loadFile(eng.activeScene(), SKYFIST_SOURCE_DIR "/assets/scenes/paint.json");
    auto script = std::make_unique<engine::ScriptedInput>();
    input = script.get();
    eng.input().setSource(std::move(script));
    eng.frame();
    board = eng.findFirstObjectOfType<ZevoMaterial>();
    painter = eng.findFirstObjectOfType<RaycastPainter>();
  }

  /// Holds the pointer at a screen point for `frames` frames and runs them.
  void hold(engine::Vec2 at, int frames) {
    input->tap(eng.time().frameCount + 1, at, frames);
    eng.runFrames(frames + 1);
  }
  Rgba8 pixel(int x, int y) const { return board->texture2D->getPixel32(x, y); }

  engine::Engine eng;
  engine::ScriptedInput* input = nullptr;
  ZevoMaterial* board = nullptr;
  RaycastPainter* painter = nullptr;
};

TEST_F(PaintSceneTest, HeldPointerPaintsAndErasesUnderIt) {
  ASSERT_TRUE(board && board->texture2D && painter);
  const int c = ZevoMaterial::kCanvasSize / 2;
  const engine::Vec2 middle{engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f};
  EXPECT_EQ(pixel(c, c), kWhite);

  hold(middle, 2);
  EXPECT_NE(pixel(c, c), kWhite);
  EXPECT_NE(pixel(c + painter->brush.radius - 1, c), kWhite);
  EXPECT_EQ(pixel(c + painter->brush.radius + 1, c), kWhite);

  // Texture mode with erase clear takes away a square of widthHeight, not the decal's shape.
  painter->brush.paintMode = PaintMode::Texture;
  painter->brush.erase = false;
  painter->brush.widthHeight = 8;
  hold(middle, 1);
  for (int x = c - 4; x < c + 4; ++x) EXPECT_EQ(pixel(x, c), kWhite) << x;
  EXPECT_NE(pixel(c + 5, c), kWhite);
}

TEST_F(PaintSceneTest, OnlyTheGroundLayerIsPainted) {
  ASSERT_TRUE(board && board->texture2D);
  const auto uploads = board->texture2D->uploadVersion();
  hold({5, 5}, 2);  // the screen corner misses the board
  board->node().setLayer(0);
  hold({engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f}, 2);
  EXPECT_EQ(board->texture2D->uploadVersion(), uploads);
}

}  // namespace
