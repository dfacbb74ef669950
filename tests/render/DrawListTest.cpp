// The draw list gathered from a tiny scene, with no GL context: meshes batched by shape and by
// space (3D or the UI layer's pixels), text laid out into glyphs, the lists refilled each frame.

#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "engine/device/Paths.h"
#include "engine/loop/Engine.h"
#include "engine/records/Animator.h"
#include "engine/records/MeshRenderer.h"
#include "engine/records/ModelRenderer.h"
#include "engine/records/TextLabel.h"
#include "engine/resources/Model.h"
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

// Veils laid one over another compose into one; a UI vertex lies under the veils met after it.
TEST(DrawList, VeilsComposeInTheOrderMet) {
  const engine::Rgba dark{0.1f, 0.1f, 0.2f, 0.5f}, light{0.9f, 0.8f, 0.7f, 0.25f};
  auto lay = [](float x, engine::Rgba v, float channel) { return x + (channel - x) * v.a; };
  struct Case {
    std::vector<Veil> veils;
    std::size_t vertex;
    int layered;  // how many of the veils, from the last, lie over the vertex
  };
  const std::vector<Case> cases = {
      {{}, 0, 0},
      {{{dark, 6}}, 0, 1},
      {{{dark, 6}}, 6, 0},
      {{{dark, 6}, {light, 12}}, 0, 2},
      {{{dark, 6}, {light, 12}}, 6, 1},
      {{{dark, 6}, {light, 12}}, 18, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vertex);
    const engine::Rgba one = veilOver(c.veils, c.vertex);
    for (float x : {0.0f, 0.4f, 1.0f}) {
      float expected = x;  // a grey x under each veil in turn, on the red channel
      for (std::size_t i = c.veils.size() - c.layered; i < c.veils.size(); ++i)
        expected = lay(expected, c.veils[i].color, c.veils[i].color.r);
      EXPECT_NEAR(lay(x, one, one.r), expected, 1e-5f);
    }
    if (c.layered == 0) EXPECT_EQ(one.a, 0.0f);
  }
}

// People and props: one batch per mesh of a model however many nodes show it, the people's
// joints in the joint texels, their plain shapes left out, and what lies behind the camera
// not gathered at all.
TEST(DrawList, GathersModelsPerMeshAndLeavesOutWhatIsOutOfView) {
  engine::ModelCache::clear();
  engine::paths::setDataPath(std::string(SKYFIST_SOURCE_DIR) + "/assets");
  engine::Engine eng{engine::EngineOptions{true, true, 60}};
  engine::Scene& scene = eng.activeScene();
  auto person = [&](float z) {
    engine::SceneNode& n = scene.createNode("Person");
    n.setLocalPosition({0, 0, z});
    n.addComponent<engine::ModelRenderer>().model = engine::AssetPath{"models/person.glb"};
    n.addComponent<engine::Animator>();
    engine::SceneNode& plain = scene.createNode("Plain", &n);
    plain.addComponent<engine::MeshRenderer>().mesh = engine::MeshShape::Capsule;
  };
  auto door = [&](float z) {
    engine::SceneNode& n = scene.createNode("Door");
    n.setLocalPosition({0, 0, z});
    auto& m = n.addComponent<engine::ModelRenderer>();
    m.model = engine::AssetPath{"models/gate.glb"};
    m.part = "LeftDoor";
  };
  for (float z : {6.0f, 8.0f, -20.0f}) person(z);
  for (float z : {7.0f, -20.0f}) door(z);

  const FontAtlas font = FontAtlas::builtIn();
  DrawList list(font);
  const engine::Mat4 viewProj = engine::Mat4::perspective(60, 0.5625f, 0.3f, 100);  // at the origin, looking along +z
  list.gather(eng, {0, 0, 0}, {0, 0, 1}, &viewProj);
  ASSERT_EQ(list.modelBatches.size(), 2u);
  const ModelBatch& people = list.modelBatches[0];
  EXPECT_TRUE(people.skinned);
  EXPECT_EQ(people.count(), 2) << "the one behind the camera is left out";
  EXPECT_EQ(list.jointTexelCount, 2 * 3 * static_cast<int>(people.model->skeleton.joints.size()));
  EXPECT_FALSE(list.modelBatches[1].skinned);
  EXPECT_EQ(list.modelBatches[1].count(), 1);
  for (const MeshBatch& b : list.batches)
    EXPECT_EQ(b.count(), 0) << "the plain shapes stand in only for a model that is missing";
  engine::ModelCache::clear();
  engine::paths::setDataPath({});
}

}  // namespace
}  // namespace render
