// The engine's components in scene files: a node carrying every record survives save and load,
// and a clone shares its template's shared material.

#include <gtest/gtest.h>

#include "engine/loop/Engine.h"
#include "engine/records/Animator.h"
#include "engine/records/Audio.h"
#include "engine/records/CanvasGroup.h"
#include "engine/records/MeshRenderer.h"
#include "engine/records/ParticleEffect.h"
#include "engine/records/TextLabel.h"
#include "engine/records/UiButton.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneFile.h"

using namespace engine;

namespace {

// Saves scenes to JSON, loads them back and compares the components that return. The fixture
// registers the component types before each test body, and Counter is added under its own name so
// that a button's wired click has a method to call. One test fills a node with records, saves it
// and reads it into a second scene. The other starts from handwritten JSON, then clones and
// reloads the node to see which renderers hold the same material object.
struct Counter : SceneComponent {
  int hits = 0;
  void Hit() { ++hits; }
  static void describe(TypeBuilder<Counter>& t) { t.method("Hit", &Counter::Hit); }
};

struct RecordsSceneFileTest : ::testing::Test {
  // GoogleTest builds a new fixture for each test, so nodes made by one test are not in the
  // other's active scene.
  Engine eng;
  void SetUp() override {
    registerEngineComponents();
    registerEngineComponents();  // idempotent
    TypeRegistry::add<Counter>("RecordsCounter");
  }
};

TEST_F(RecordsSceneFileTest, EveryRecordRoundTripsThroughASceneFile) {
  auto& n = eng.activeScene().createNode("Panel");
  auto& cam = n.addComponent<Camera>();
  cam.fieldOfView = 40;
  cam.orthographic = true;
  auto& anim = n.addComponent<Animator>();
  anim.speed = 2;
  auto& fx = n.addComponent<ParticleEffect>();
  fx.startColor = Rgba::blue();
  fx.burstCount = 7;
  auto& audio = n.addComponent<AudioSource>();
  audio.volume = 0.3f;
  auto& label = n.addComponent<RichTextLabel>();
  label.text = "<b>LEVEL 1</b>";
  label.alignment = TextAlignment::UpperRight;
  label.fontSize = 50;
  auto& group = n.addComponent<CanvasGroup>();
  group.alpha = 0.25f;
  group.interactable = false;
  auto& counter = n.addComponent<Counter>();
  auto& button = n.addComponent<UiButton>();
  button.size = {10, 20};
  // The string must match the name that describe() gives the method, because the click is wired by
  // name and not by a function pointer.
  button.onClick.wire(counter, "Hit");
  auto& mesh = n.addComponent<MeshRenderer>();
  mesh.mesh = MeshShape::Sphere;
  mesh.visible = false;
  mesh.setEnabled(false);

  // The document is taken while the group is not interactable and the mesh is disabled, so the
  // load has to bring both states back.
  const Json doc = scenefile::save(eng.activeScene());
  Scene copy("Copy", -1);
  scenefile::load(copy, doc, "copy.json");
  SceneNode& m = *copy.findAny("Panel");

  EXPECT_EQ(m.getComponent<Camera>()->fieldOfView, 40);
  EXPECT_TRUE(m.getComponent<Camera>()->orthographic);
  EXPECT_EQ(m.getComponent<Animator>()->speed, 2);
  EXPECT_EQ(m.getComponent<ParticleEffect>()->startColor, Rgba::blue());
  EXPECT_EQ(m.getComponent<ParticleEffect>()->burstCount, 7);
  EXPECT_FLOAT_EQ(m.getComponent<AudioSource>()->volume, 0.3f);
  // An assertion here ends the test before the lines below dereference a null label.
  ASSERT_NE(m.getComponent<RichTextLabel>(), nullptr);
  EXPECT_EQ(m.getComponent<RichTextLabel>()->text, "<b>LEVEL 1</b>");
  EXPECT_EQ(m.getComponent<RichTextLabel>()->alignment, TextAlignment::UpperRight);
  EXPECT_EQ(m.getComponent<RichTextLabel>()->fontSize, 50);
  EXPECT_EQ(m.getComponent<CanvasGroup>()->alpha, 0.25f);
  EXPECT_FALSE(m.getComponent<CanvasGroup>()->interactable);
  EXPECT_EQ(m.getComponent<UiButton>()->size, (Vec2{10, 20}));
  EXPECT_EQ(m.getComponent<MeshRenderer>()->mesh, MeshShape::Sphere);
  EXPECT_FALSE(m.getComponent<MeshRenderer>()->visible);
  EXPECT_FALSE(m.getComponent<MeshRenderer>()->enabled());

  // The wired click reaches the copy's counter, not the original's.
  m.getComponent<CanvasGroup>()->interactable = true;
  // The group came back with interactable false, which makes click() return false, so it has to be
  // switched on first.
  EXPECT_TRUE(m.getComponent<UiButton>()->click());
  EXPECT_EQ(m.getComponent<Counter>()->hits, 1);
  EXPECT_EQ(counter.hits, 0);
  copy.destroyAll();
}

TEST_F(RecordsSceneFileTest, AuthoredMaterialFieldsBuildTheSharedMaterialAndClonesShareIt) {
  // The colour has three components and must still compare equal to Rgba::red() after loading.
  const char* text = R"({"name": "T", "nodes": [ {"id": 1, "name": "Box", "components": [
      {"id": 2, "type": "MeshRenderer", "fields": {"mesh": 0, "color": [1, 0, 0]}} ]} ]})";
  scenefile::load(eng.activeScene(), scenefile::parse(text, "t.json"), "t.json");
  SceneNode& box = *eng.activeScene().findActive("Box");
  auto& r = *box.getComponent<MeshRenderer>();
  EXPECT_EQ(r.color(), Rgba::red());

  auto shared = r.sharedMaterial();
  SceneNode& clone = scenefile::instantiate(box);
  EXPECT_EQ(clone.getComponent<MeshRenderer>()->sharedMaterial(), shared);

  // A saved file cannot point at a live material: the authored fields describe it instead.
  const Json doc = scenefile::save(eng.activeScene());
  Scene reloaded("Reloaded", -1);
  scenefile::load(reloaded, doc, "r.json");
  auto* again = reloaded.findAny("Box")->getComponent<MeshRenderer>();
  // A different object with an equal colour: the comparison is on identity, so the reload must
  // have built a new material.
  EXPECT_NE(again->sharedMaterial(), shared);
  EXPECT_EQ(again->color(), Rgba::red());
  reloaded.destroyAll();
}

}  // namespace
