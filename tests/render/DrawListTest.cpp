// The draw list gathered from a tiny scene, with no GL context: meshes batched by shape and by
// space (3D or the UI layer's pixels), text laid out into glyphs, the lists refilled each frame.

#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "engine/records/MeshRenderer.h"
#include "engine/records/TextLabel.h"
#include "engine/loop/Engine.h"
#include "render/DrawList.h"

namespace render {
namespace {

TEST(DrawList, GathersBatchesAndGlyphsWithoutAContext) {
  engine::Engine eng{engine::EngineOptions{true, true, 60}};
  engine::Scene& scene = eng.activeScene();
  for (float x : {-1.0f, 1.0f}) {
    engine::SceneNode& crate = scene.createNode("Crate");
    crate.setLocalPosition({x, 0, 5});
    crate.addComponent<engine::MeshRenderer>().mesh = engine::MeshShape::Box;
  }
  engine::SceneNode& coin = scene.createNode("Coin");
  coin.setLayer(engine::kUiLayer);
  coin.addComponent<engine::MeshRenderer>().mesh = engine::MeshShape::Box;
  engine::SceneNode& hidden = scene.createNode("Hidden");
  hidden.addComponent<engine::MeshRenderer>().mesh = engine::MeshShape::Sphere;
  hidden.setActive(false);
  engine::SceneNode& score = scene.createNode("Score");
  auto& label = score.addComponent<engine::TextLabel>();
  label.text = "Hi 5";
  label.fontSize = 40;

  const FontAtlas font = FontAtlas::builtIn();
  DrawList list(font);
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    list.gather(eng, {0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(list.batches.size(), 2u);  // the hidden sphere adds none
    const MeshBatch& world = list.batches[0].uiSpace ? list.batches[1] : list.batches[0];
    const MeshBatch& ui = list.batches[0].uiSpace ? list.batches[0] : list.batches[1];
    EXPECT_FALSE(world.uiSpace);
    EXPECT_TRUE(ui.uiSpace);
    EXPECT_EQ(world.count(), 2);
    EXPECT_EQ(ui.count(), 1);
    EXPECT_EQ(world.shape, static_cast<int>(engine::MeshShape::Box));
    EXPECT_EQ(world.texture, nullptr);
    EXPECT_EQ(list.glyphs, 3);  // the space has no glyph
    EXPECT_EQ(list.ui.size(), 3u * 6u);
  }
}

}  // namespace
}  // namespace render
