#include "tools/level/LevelBuilder.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/device/Paths.h"
#include "engine/loop/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/records/Animator.h"
#include "engine/records/Audio.h"
#include "engine/records/CanvasGroup.h"
#include "engine/records/MeshRenderer.h"
#include "engine/records/ModelRenderer.h"
#include "engine/records/ParticleEffect.h"
#include "engine/records/TextLabel.h"
#include "engine/records/UiButton.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneFile.h"
#include "game/Character.h"
#include "game/CharacterSpawner.h"
#include "game/Cloud.h"
#include "game/Coin.h"
#include "game/DiamondBox.h"
#include "game/Direction.h"
#include "game/Exp.h"
#include "game/FirstPunchHint.h"
#include "game/GameComponents.h"
#include "game/GameMenu.h"
#include "game/Hand.h"
#include "game/ObjectFlow/ObjectFlow.h"
#include "game/PlayerController.h"
#include "game/PounchManager.h"
#include "game/StageManager.h"
#include "tools/level/LevelTable.h"

namespace skyfist {
namespace {

using namespace level;
using engine::Json;
using engine::MeshShape;
using engine::Quat;
using engine::Rgba;
using engine::SceneNode;
using engine::Vec2;
using engine::Vec3;

// Sets a component's declared field by name, as the editor does (also private authored fields).
void setField(engine::SceneComponent& c, const char* name, const Json& value) {
  const engine::TypeInfo* type = engine::TypeRegistry::of(c);
  const engine::FieldInfo* field = type ? type->findField(name) : nullptr;
  if (!field) throw std::logic_error(std::string("level tool: no field ") + name + " on " + c.typeName());
  engine::LoadContext ctx("level tool");
  field->load(type->fromComponent(&c), value, ctx);
}

Json color(Rgba c) { return Json::array({c.r, c.g, c.b, c.a}); }

constexpr const char* kPersonModel = "models/person.glb";
constexpr float kPersonHeight = 1.93f;  // the person model, feet to the top of the head

class LevelScene {
 public:
  LevelScene(engine::Scene& scene, const LevelSpec& spec, int buildIndex)
      : s_(scene), spec_(spec), index_(buildIndex) {}

  void build();

 private:
  SceneNode& node(const std::string& name, SceneNode* parent, Vec3 position = {}, Vec3 euler = {},
                  Vec3 scale = {1, 1, 1}) {
    SceneNode& n = s_.createNode(name, parent);
    n.setLocalPosition(position);
    n.setLocalEulerAngles(euler);
    n.setLocalScale(scale);
    return n;
  }
  engine::MeshRenderer& mesh(SceneNode& n, MeshShape shape, Rgba c) {
    auto& r = n.addComponent<engine::MeshRenderer>();
    r.mesh = shape;
    setField(r, "color", color(c));
    return r;
  }
  engine::ModelRenderer& model(SceneNode& n, const char* file, const std::string& part = {}, Rgba tint = Rgba::white(),
                               float scale = 1) {
    auto& r = n.addComponent<engine::ModelRenderer>();
    r.model = engine::AssetPath{file};
    r.part = part;
    r.color = tint;
    r.scale = scale;
    return r;
  }
  engine::ModelRenderer& personModel(SceneNode& n, Rgba tint) {
    return model(n, kPersonModel, {}, tint, kMemberHeight / kPersonHeight);
  }
  engine::TextLabel& label(SceneNode& parent, const std::string& name, Vec2 at, const std::string& text, float size,
                           Rgba c = Rgba::white(), bool rich = false) {
    SceneNode& n = node(name, &parent, Vec3{at.x, at.y, 0});
    engine::TextLabel& l = rich ? n.addComponent<engine::RichTextLabel>() : n.addComponent<engine::TextLabel>();
    l.text = text;
    l.fontSize = size;
    l.color = c;
    return l;
  }
  engine::UiButton& button(SceneNode& parent, const std::string& name, Vec2 at, const std::string& text,
                           engine::SceneComponent& target, const char* method) {
    engine::TextLabel& l = label(parent, name, at, text, 64, Rgba{1, 0.95f, 0.6f, 1});
    auto& b = l.node().addComponent<engine::UiButton>();
    b.size = Vec2{420, 140};
    b.onClick.wire(target, method);
    return b;
  }

  void buildTemplates();
  void buildWorld();
  void buildPlace(float length);
  void prop(const char* file, const char* part, Vec3 at, float yaw = 0, float scale = 1);
  void decal(Vec3 at, Vec3 size, Rgba c);
  void buildRig();
  void buildUi();
  void buildStage(int i, const StageSpec& st);
  CharacterSpawner& buildCrowd(const std::string& side, int stage, const CrowdSpec& c, bool blue, Vec3 centre,
                               Direction*& dir);
  void buildFinish();
  void buildTreasure(Vec3 at);
  void buildParticles(SceneNode& parent, std::vector<engine::Ref<engine::ParticleEffect>>& out, Rgba c, int count);

  engine::Scene& s_;
  const LevelSpec& spec_;
  int index_;
  SceneNode* templates_ = nullptr;
  SceneNode* places_ = nullptr;
  Character* redMember_ = nullptr;
  Character* blueMember_ = nullptr;
  SceneNode* rig_ = nullptr;
  SceneNode* canvas_ = nullptr;
  StageManager* stageManager_ = nullptr;
  PlayerController* player_ = nullptr;
  Exp* exp_ = nullptr;
  Coin* coin_ = nullptr;
};

void LevelScene::buildTemplates() {
  templates_ = &node("Templates", nullptr);
  templates_->setActive(false);
  auto member = [&](const char* name, bool blue) -> Character& {
    SceneNode& n = node(name, templates_);
    n.setTag("Character");
    Character& c = n.addComponent<Character>();
    c.isBlue = blue;
    // Sized for the builders' member scale: the body's 0.3 units of radius, and the height of the
    // whole member, head included (what a player sees is what a fist meets).
    auto& cap = n.addComponent<engine::CapsuleCollider>();
    cap.setRadius(0.3f / kMemberScale.x);
    cap.setHeight(kMemberHeight / kMemberScale.y);
    cap.setCenter(Vec3{0, kMemberHeight / 2 / kMemberScale.y, 0});
    auto& anim = n.addComponent<engine::Animator>();
    anim.setEnabled(false);  // members stand still until their crowd is activated
    anim.model = kPersonModel;
    // The person model, about as tall as the collider; the capsule and ball below are what is
    // drawn when it cannot be read.
    personModel(n, blue ? kBlue : kRed);
    SceneNode& body = node("Body", &n, Vec3{0, 0.8f / kMemberScale.y, 0}, {},
                           Vec3{0.6f / kMemberScale.x, 0.8f / kMemberScale.y, 0.6f / kMemberScale.z});
    mesh(body, MeshShape::Capsule, blue ? kBlue : kRed);
    SceneNode& head = node("Head", &n, Vec3{0, 1.75f / kMemberScale.y, 0}, {},
                           Vec3{0.36f / kMemberScale.x, 0.36f / kMemberScale.y, 0.36f / kMemberScale.z});
    mesh(head, MeshShape::Sphere, kSkin);
    return c;
  };
  redMember_ = &member("Red Member", false);
  blueMember_ = &member("Blue Member", true);
}

void LevelScene::buildWorld() {
  const float length = kStageLength * static_cast<float>(spec_.stages.size() + 1) + 24;
  SceneNode& floor = node("Floor", nullptr, Vec3{0, -0.5f, length / 2 - 8});
  floor.setLayer(engine::kFloorLayer);
  auto& box = floor.addComponent<engine::BoxCollider>();
  box.setSize(Vec3{16, 1, length});
  mesh(floor, MeshShape::Box, spec_.floor).node().setLocalScale(Vec3{1, 1, 1});
  // The renderer scales unit meshes by the node's scale: a body child carries the floor's size.
  floor.getComponent<engine::MeshRenderer>()->setEnabled(false);
  // Wider than the field: the props beside it stand on the same ground.
  SceneNode& look = node("Ground", &floor, {}, {}, Vec3{36, 1, length});
  mesh(look, MeshShape::Box, spec_.floor);
  // Side walls of the field, for the eye only.
  for (int side = -1; side <= 1; side += 2) {
    SceneNode& wall = node(side < 0 ? "Left Edge" : "Right Edge", nullptr,
                           Vec3{8.5f * static_cast<float>(side), 0.25f, length / 2 - 8}, {}, Vec3{1, 1.5f, length});
    mesh(wall, MeshShape::Box, spec_.edge);
  }
  buildPlace(length);
  if (spec_.lateScenery) {
    SceneNode& tower = node("Late Scenery", nullptr, Vec3{-6.5f, 0, kStageLength * 2 + 9});
    // A water tank on the roof; the tower of plain shapes stands in when its model is missing.
    model(tower, "models/rooftop.glb", "WaterTank");
    SceneNode& base = node("Tower", &tower, Vec3{0, 2, 0}, {}, Vec3{1.6f, 4, 1.6f});
    mesh(base, MeshShape::Cylinder, Rgba{0.75f, 0.72f, 0.68f, 1});
    SceneNode& top = node("Roof", &tower, Vec3{0, 4.6f, 0}, {}, Vec3{2.2f, 1.2f, 2.2f});
    // Terracotta, not the red of a red member: nobody should tap it.
    mesh(top, MeshShape::Sphere, Rgba{0.72f, 0.46f, 0.3f, 1});
  }
}

void LevelScene::prop(const char* file, const char* part, Vec3 at, float yaw, float scale) {
  SceneNode& n = node(part, places_, at, Vec3{0, yaw, 0});
  model(n, file, part, Rgba::white(), scale);
}

void LevelScene::decal(Vec3 at, Vec3 size, Rgba c) {
  SceneNode& n = node("Ground Mark", places_, at + Vec3{0, size.y / 2, 0}, {}, size);
  mesh(n, MeshShape::Box, c);
}

void LevelScene::buildPlace(float length) {
  // The view over the field is a corridor about nine units wide: low props stand at its sides,
  // just outside the lanes (members reach about 4 units from the middle), tall ones further out.
  // None stands between the camera above the middle and the crowds; what lies on the field is flat.
  places_ = &node("Place", nullptr);
  const float start = -6, end = length - 10;
  auto along = [&](float step, float from, const std::function<void(int, float)>& put) {
    int i = 0;
    for (float z = start + from; z < end; z += step) put(i++, z);
  };
  // Between one stage's blue lane and the next stage's red lane nobody walks.
  auto betweenStages = [&](const std::function<void(float)>& put) {
    for (std::size_t i = 0; i < spec_.stages.size(); ++i) put(kStageLength * static_cast<float>(i) + 14.6f);
  };
  switch (spec_.place) {
    case Place::Street: {
      const char* f = "models/street.glb";
      const char* buildings[] = {"Building1", "Building2", "Building3"};
      along(4.4f, 0, [&](int i, float z) {
        prop(f, buildings[i % 3], Vec3{-9.0f, 0, z});
        prop(f, buildings[(i + 1) % 3], Vec3{9.0f, 0, z + 2.2f});
      });
      along(4, 0, [&](int, float z) {
        prop(f, "Kerb", Vec3{-5.6f, 0, z});
        prop(f, "Kerb", Vec3{5.6f, 0, z});
      });
      // The pavement beyond the kerbs.
      decal(Vec3{-7.3f, 0, length / 2 - 8}, Vec3{3.2f, 0.1f, length}, Rgba{0.62f, 0.61f, 0.58f, 1});
      decal(Vec3{7.3f, 0, length / 2 - 8}, Vec3{3.2f, 0.1f, length}, Rgba{0.62f, 0.61f, 0.58f, 1});
      along(3, 0, [&](int, float z) {
        prop(f, "RoadMarking", Vec3{-4.7f, 0, z});
        prop(f, "RoadMarking", Vec3{4.7f, 0, z});
      });
      along(12, 4, [&](int, float z) {
        prop(f, "LampPost", Vec3{-6.2f, 0, z}, 180);
        prop(f, "LampPost", Vec3{6.2f, 0, z});
      });
      betweenStages([&](float z) { prop(f, "Crossing", Vec3{0, 0, z}); });
      break;
    }
    case Place::Park: {
      const char* f = "models/park.glb";
      along(6, 0, [&](int i, float z) {
        prop(f, i % 2 ? "TreeSmall" : "Tree", Vec3{-7.0f, 0, z});
        prop(f, i % 2 ? "Tree" : "TreeSmall", Vec3{7.0f, 0, z + 3});
      });
      along(8, 2, [&](int i, float z) {
        prop(f, "Hedge", Vec3{-5.4f, 0, z}, 90);
        prop(f, i % 2 ? "Flowers" : "Bench", Vec3{5.4f, 0, z}, -90);
      });
      along(8, 6, [&](int, float z) { prop(f, "Flowers", Vec3{-5.3f, 0, z}); });
      // Mown stripes across the lawn, and a gravel path between the stages.
      along(4, 0, [&](int, float z) { decal(Vec3{0, 0, z}, Vec3{11, 0.01f, 2}, Rgba{0.50f, 0.73f, 0.38f, 1}); });
      betweenStages([&](float z) { decal(Vec3{0, 0, z}, Vec3{11, 0.02f, 1.6f}, Rgba{0.80f, 0.72f, 0.56f, 1}); });
      break;
    }
    case Place::Beach: {
      const char* f = "models/beach.glb";
      along(7, 0, [&](int i, float z) {
        prop(f, "Palm", Vec3{-7.0f, 0, z}, static_cast<float>(i * 47 % 360));
        prop(f, "Palm", Vec3{7.2f, 0, z + 3.5f}, static_cast<float>((i * 83 + 180) % 360));
      });
      along(9, 2, [&](int i, float z) {
        prop(f, "Umbrella", Vec3{i % 2 ? 6.0f : -6.0f, 0, z});
        prop(f, "Towel", Vec3{i % 2 ? 5.0f : -5.0f, 0, z + 1.6f}, 15);
      });
      along(11, 5, [&](int i, float z) {
        prop(f, "Dune", Vec3{i % 2 ? -9.5f : 9.5f, 0, z});
        prop(f, "BeachBall", Vec3{i % 2 ? 5.2f : -5.2f, 0, z + 2});
      });
      // The tide's wet sand, and towels between the stages.
      decal(Vec3{0, 0, length / 2 - 8}, Vec3{3.0f, 0.01f, length}, Rgba{0.84f, 0.72f, 0.50f, 1});
      betweenStages([&](float z) {
        prop(f, "Towel", Vec3{-2.2f, 0, z}, 80);
        prop(f, "Towel", Vec3{2.6f, 0, z + 0.4f}, 100);
      });
      break;
    }
    case Place::Snow: {
      const char* f = "models/snow.glb";
      along(5.5f, 0, [&](int, float z) {
        prop(f, "SnowyTree", Vec3{-7.0f, 0, z});
        prop(f, "SnowyTree", Vec3{7.0f, 0, z + 2.7f});
      });
      along(10, 3, [&](int i, float z) {
        prop(f, "Snowman", Vec3{i % 2 ? 5.6f : -5.6f, 0, z}, i % 2 ? -60.0f : 60.0f);
        prop(f, "SnowPile", Vec3{i % 2 ? -5.4f : 5.4f, 0, z + 4});
      });
      along(12, 8, [&](int, float z) {
        prop(f, "Lantern", Vec3{-5.4f, 0, z});
        prop(f, "Lantern", Vec3{5.4f, 0, z});
      });
      // Sledge tracks along the square and a swept path between the stages.
      for (float x : {-4.75f, -4.45f, 4.45f, 4.75f})
        decal(Vec3{x, 0, length / 2 - 8}, Vec3{0.08f, 0.01f, length}, Rgba{0.72f, 0.76f, 0.80f, 1});
      betweenStages([&](float z) { decal(Vec3{0, 0, z}, Vec3{11, 0.01f, 1.4f}, Rgba{0.66f, 0.64f, 0.62f, 1}); });
      break;
    }
    case Place::Rooftop: {
      const char* f = "models/rooftop.glb";
      along(4, 0, [&](int, float z) {
        prop(f, "Ledge", Vec3{-5.6f, 0, z}, 90);
        prop(f, "Ledge", Vec3{5.6f, 0, z}, 90);
      });
      along(8, 2, [&](int, float z) {
        prop(f, "StringLights", Vec3{-5.6f, 0, z}, 90);
        prop(f, "StringLights", Vec3{5.6f, 0, z + 4}, 90);
      });
      along(9, 1, [&](int i, float z) {
        prop(f, i % 2 ? "Vent" : "Chimney", Vec3{-6.6f, 0, z}, 90);
        prop(f, i % 2 ? "Chimney" : "Antenna", Vec3{6.6f, 0, z + 4.5f}, -90);
      });
      along(20, 12, [&](int, float z) { prop(f, "WaterTank", Vec3{7.6f, 0, z}); });
      // The deck's planks, and a painted landing circle's bar between the stages.
      along(1.2f, 0, [&](int, float z) { decal(Vec3{0, 0, z}, Vec3{11, 0.01f, 0.08f}, Rgba{0.46f, 0.34f, 0.27f, 1}); });
      betweenStages([&](float z) { decal(Vec3{0, 0, z}, Vec3{6, 0.02f, 0.5f}, Rgba{0.95f, 0.82f, 0.36f, 1}); });
      break;
    }
  }
}

void LevelScene::buildRig() {
  rig_ = &node("Camera Rig", nullptr);
  player_ = &rig_->addComponent<PlayerController>();
  // Steep and close: the stage's two crowds fill the picture, the next stage stays beyond its top
  // edge (every red member on screen is in reach), and a tap on a member's body meets the floor
  // just behind its feet.
  SceneNode& cam = node("Main Camera", rig_, kCameraPosition, Vec3{kCameraPitch, 0, 0});
  cam.setTag("MainCamera");
  auto& camera = cam.addComponent<engine::Camera>();
  camera.fieldOfView = 60;
  camera.backgroundColor = spec_.sky;
  SceneNode& wind = node("Wind", rig_, Vec3{0, 4, 6});
  auto& gust = wind.addComponent<engine::ParticleEffect>();
  gust.looping = true;
  gust.playOnAwake = true;
  gust.startColor = Rgba{1, 1, 1, 0.5f};
  gust.burstCount = 40;
  gust.speed = 6;
  wind.setActive(false);
  player_->Wind = &wind;

  // The hands travel with the rig; they leave it while they punch.
  SceneNode& hands = node("Punch Controller", rig_);
  auto& pm = hands.addComponent<PounchManager>();
  pm.floor = 1u << engine::kFloorLayer;
  // Fast, and resting low near the bottom corners of the picture: a fist is down about half a
  // second after the tap, and idle hands hide no crowd.
  pm.pounchSpeed = kPunchSpeed;
  pm.idleSpeed = 3;
  pm.range = kReach;
  auto hand = [&](const char* name, bool right) -> SceneNode& {
    SceneNode& h = node(name, &hands, Vec3{right ? kHandRest.x : -kHandRest.x, kHandRest.y, kHandRest.z});
    auto& sphere = h.addComponent<engine::SphereCollider>();
    sphere.setRadius(kFistRadius);
    sphere.setIsTrigger(true);
    auto& body = h.addComponent<engine::Rigidbody>();
    body.setIsKinematic(true);
    body.setUseGravity(false);
    auto& source = h.addComponent<engine::AudioSource>();
    Hand& hc = h.addComponent<Hand>();
    hc.isRight = right;
    hc.clip = engine::AssetPath{"sounds/hit.wav"};
    hc.source = &source;
    // The fist is drawn the size of its collider: a ball with four knuckles in front and a
    // thumb, and the sleeve leading back and up towards the player.
    const float r = kFistRadius;
    SceneNode& fist = node("Fist", &h, {}, {}, Vec3{1.9f, 1.6f, 1.9f} * r);
    mesh(fist, MeshShape::Sphere, kSkin);
    for (int k = 0; k < 4; ++k) {
      SceneNode& knuckle = node("Knuckle", &h, Vec3{(static_cast<float>(k) - 1.5f) * 0.36f, 0.3f, 0.62f} * r, {},
                                Vec3{0.42f, 0.42f, 0.42f} * r);
      mesh(knuckle, MeshShape::Sphere, kKnuckle);
    }
    SceneNode& thumb = node("Thumb", &h, Vec3{right ? -0.7f : 0.7f, 0.1f, 0.35f} * r, {}, Vec3{0.45f, 0.4f, 0.6f} * r);
    mesh(thumb, MeshShape::Sphere, kKnuckle);
    SceneNode& sleeve = node("Sleeve", &h, Vec3{0, 0.55f, -0.75f} * r, Vec3{-55, 0, 0}, Vec3{1.05f, 0.55f, 1.05f} * r);
    mesh(sleeve, MeshShape::Cylinder, Rgba{0.35f, 0.42f, 0.62f, 1});
    return h;
  };
  pm.rightHand = &hand("Right Hand", true);
  pm.leftHand = &hand("Left Hand", false);

  for (std::size_t i = 0; i <= spec_.stages.size(); ++i) {
    SceneNode& w = node("Waypoint " + std::to_string(i), nullptr, Vec3{0, 0, kStageLength * static_cast<float>(i)});
    player_->Waypoints.push_back(&w);
  }
}

void LevelScene::buildUi() {
  canvas_ = &node("Canvas", nullptr);
  // Drawn in child order: the flying score labels and the hint go under the counters, so a
  // label on its way never hides the score, the coins or the level.
  SceneNode& pool = node("Score Labels", canvas_);
  SceneNode& hint = node("First Punch Hint", canvas_);
  SceneNode& hud = node("HUD", canvas_);
  // Score counter: the floating labels fly to this node.
  SceneNode& score = node("Score", &hud, Vec3{230, kUiHeight - 110, 0});
  exp_ = &score.addComponent<Exp>();
  auto& scoreText = score.addComponent<engine::TextLabel>();
  scoreText.text = "Score 0";
  scoreText.fontSize = 64;
  exp_->ExpText = &scoreText;
  SceneNode& coins = node("Coins", &hud, Vec3{kUiWidth - 250, kUiHeight - 110, 0});
  coin_ = &coins.addComponent<Coin>();
  auto& coinText = coins.addComponent<engine::TextLabel>();
  coinText.text = "0";
  coinText.fontSize = 64;
  coinText.color = Rgba{1, 0.85f, 0.2f, 1};
  coinText.alignment = engine::TextAlignment::MiddleLeft;
  coin_->text = &coinText;
  label(coins, "Coin Icon", Vec2{-48, 4}, "\u25CF", 64, Rgba{1, 0.78f, 0.1f, 1});
  engine::TextLabel& level = label(hud, "Level Label", Vec2{kUiWidth / 2, kUiHeight - 230}, "Level 1", 72);

  // Within the thumb's reach: the menu keeps it at the bottom edge of any screen.
  engine::TextLabel& skip = label(hud, "Skip Stage", Vec2{kUiWidth - 175, 120}, "SKIP \u25B6", 54, Rgba{1, 1, 1, 1});
  skip.node().addComponent<engine::UiButton>().size = Vec2{290, 130};
  engine::TextLabel& pause = label(hud, "Pause Button", Vec2{100, kUiHeight - 230}, "II", 60, Rgba{1, 1, 1, 1});
  pause.node().addComponent<engine::UiButton>().size = Vec2{130, 110};

  // More labels than can fly at once: a kill every few frames, a flight of about two seconds.
  for (int i = 0; i < 12; ++i) {
    engine::TextLabel& l = label(pool, "Score Label " + std::to_string(i), Vec2{kUiWidth / 2, kUiHeight / 2}, "50", 60);
    l.node().setActive(false);
    exp_->exps.push_back(&l);
  }

  // First run: what to punch and what to spare, over the crowds until the first red kill.
  auto& firstHint = hint.addComponent<FirstPunchHint>();
  label(hint, "Hint Text", Vec2{kUiWidth / 2, kUiHeight - 370},
        "Punch the <color=#ff5a48>red</color> crowd.\nSpare the <color=#6a9cff>blue</color>!", 72, Rgba::white(), true);
  firstHint.ripple = &label(hint, "Hint Ripple", Vec2{kUiWidth / 2, kUiHeight / 2}, "\u25EF", 200, Rgba{1, 1, 1, 1});
  firstHint.hand = &label(hint, "Hint Hand", Vec2{kUiWidth / 2, kUiHeight / 2}, "\u261D", 330, Rgba{1, 1, 1, 1}).node();

  // Panels, their content centred on the screen's middle (960).
  SceneNode& win = node("Win Panel", canvas_);
  auto& winGroup = win.addComponent<engine::CanvasGroup>();
  winGroup.alpha = 1;
  label(win, "Win Backdrop", Vec2{kUiWidth / 2, kUiHeight / 2}, "", 10);
  engine::TextLabel& done = label(win, "Level_Completed_Count", Vec2{kUiWidth / 2, 1300}, "LEVEL 1\n COMPLETED ", 96,
                                  Rgba{1, 0.9f, 0.3f, 1}, true);
  engine::TextLabel& reds = label(win, "Red Count", Vec2{kUiWidth / 2, 1080}, "Red  0X", 72, Rgba{1, 0.42f, 0.36f, 1},
                                  true);
  engine::TextLabel& blues = label(win, "Blue Count", Vec2{kUiWidth / 2, 980}, "Blue 0X", 72, Rgba{0.48f, 0.66f, 1, 1},
                                   true);
  (void)done;
  SceneNode& fail = node("Fail Panel", canvas_);
  fail.addComponent<engine::CanvasGroup>();
  label(fail, "level_failed_count", Vec2{kUiWidth / 2, 1230}, "LEVEL 1\n  Failed", 96, Rgba{1, 0.4f, 0.35f, 1}, true);
  label(fail, "Fail Reason", Vec2{kUiWidth / 2, 1030},
        "You punched the <color=#6a9cff>blue</color> crowd.\nSpare the blue ones!", 54, Rgba::white(), true);
  SceneNode& pausePanel = node("Pause Panel", canvas_);
  pausePanel.addComponent<engine::CanvasGroup>();
  label(pausePanel, "Pause Title", Vec2{kUiWidth / 2, 1320}, "PAUSED", 96, Rgba{1, 0.95f, 0.6f, 1});

  SceneNode& levelNode = node("Level", nullptr);
  stageManager_ = &levelNode.addComponent<StageManager>();
  stageManager_->levelText = &level;
  stageManager_->winUI = &win;
  stageManager_->fail = &fail;
  stageManager_->redCountText = &static_cast<engine::RichTextLabel&>(reds);
  stageManager_->blueCountText = &static_cast<engine::RichTextLabel&>(blues);
  button(win, "Next Button", Vec2{kUiWidth / 2, 790}, "NEXT", *stageManager_, "NextLevel");
  button(fail, "Restart Button", Vec2{kUiWidth / 2, 820}, "RETRY", *stageManager_, "RestartLevel");
  // A failed level cannot be played on; its skip moves on to the next level instead.
  button(fail, "Skip Button", Vec2{kUiWidth / 2, 660}, "SKIP LEVEL", *stageManager_, "NextLevel");
  skip.node().getComponent<engine::UiButton>()->onClick.wire(*stageManager_, "IncrementLevel");

  auto& menu = canvas_->addComponent<GameMenu>();
  menu.skipButton = &skip.node();
  menu.pauseButton = &pause.node();
  menu.pausePanel = &pausePanel;
  pause.node().getComponent<engine::UiButton>()->onClick.wire(menu, "Pause");
  button(pausePanel, "Resume Button", Vec2{kUiWidth / 2, 1120}, "RESUME", menu, "Resume");
  auto switchButton = [&](const char* name, float y, const char* method) -> engine::TextLabel& {
    engine::UiButton& b = button(pausePanel, name, Vec2{kUiWidth / 2, y}, "", menu, method);
    b.size = Vec2{600, 130};
    engine::TextLabel& l = *b.node().getComponent<engine::TextLabel>();
    l.fontSize = 56;
    return l;
  };
  engine::TextLabel& soundLabel = switchButton("Sound Switch", 950, "ToggleSound");
  soundLabel.text = "SOUND: ON";
  menu.soundLabel = &soundLabel;
  engine::TextLabel& musicLabel = switchButton("Music Switch", 790, "ToggleMusic");
  musicLabel.text = "MUSIC: ON";
  menu.musicLabel = &musicLabel;
  engine::TextLabel& vibrationLabel = switchButton("Vibration Switch", 630, "ToggleVibration");
  vibrationLabel.text = "VIBRATION: ON";
  menu.vibrationLabel = &vibrationLabel;
  win.setActive(false);
  fail.setActive(false);
  pausePanel.setActive(false);

  // The reward flight: from the middle of the screen to the coin counter, in the UI plane.
  SceneNode& emitter = node("Reward Emitter", canvas_, Vec3{kUiWidth / 2, kUiHeight / 2, 0});
  auto& flow = emitter.addComponent<ObjectFlow>();
  SceneNode& coinTemplate = node("Reward Coin", templates_);
  auto& glyph = coinTemplate.addComponent<engine::TextLabel>();
  glyph.text = "O";
  glyph.fontSize = 48;
  glyph.color = Rgba{1, 0.82f, 0.15f, 1};
  flow.Projectile = &coinTemplate;
  flow.Target = &coins;
  flow.MinSpeed = 1;
  flow.MaxSpeed = 2;
  flow.ExplosionSpeed = 3;
  flow.SpreadRadius = 220;
  flow.ExplosionCurveX = engine::Curve{{0, 0, 2, 2}, {1, 1, 0, 0}};
  flow.ExplosionCurveY = engine::Curve{{0, 0, 2, 2}, {1, 1, 0, 0}};
  flow.FlowCurveX = engine::Curve::linear(0, 0, 1, 1);
  flow.FlowCurveY = engine::Curve{{0, 0, 0, 0}, {1, 1, 2, 2}};
}

void LevelScene::buildParticles(SceneNode& parent, std::vector<engine::Ref<engine::ParticleEffect>>& out, Rgba c,
                                int count) {
  for (int i = 0; i < count; ++i) {
    SceneNode& n = node("Burst " + std::to_string(i), &parent, Vec3{0, 0.5f, 0});
    auto& p = n.addComponent<engine::ParticleEffect>();
    p.startColor = c;
    p.burstCount = 24;
    p.speed = 3;
    p.lifetime = 0.6f;
    p.size = 0.18f;
    out.push_back(&p);
  }
}

CharacterSpawner& LevelScene::buildCrowd(const std::string& side, int stage, const CrowdSpec& c, bool blue, Vec3 centre,
                                         Direction*& dir) {
  const std::string suffix = " " + std::to_string(stage + 1);
  SceneNode& group = node(side + " Group" + suffix, nullptr, centre);
  Direction& d = group.addComponent<Direction>();
  d.blue = blue;
  d.speed = c.speed;
  d.isActive = false;  // a group moves once its stage begins
  d.startAngle = blue ? 270 : 90;
  d.returnAngle = blue ? 90 : 270;
  dir = &d;

  const float a = 0.9f;
  SceneNode& crowd = node(side + " Crowd" + suffix, &group);
  CharacterSpawner& sp = crowd.addComponent<CharacterSpawner>();
  sp.memberTemplate = blue ? blueMember_ : redMember_;
  sp.alignment = a;
  sp.size = Size2{c.cols, c.rows};
  SceneNode& effects = node("Bursts", &group);
  buildParticles(effects, sp.particles, blue ? kBlue : kRed, 3);

  switch (c.formation) {
    case Formation::Grid:
    case Formation::Skewed: {
      crowd.setLocalPosition(Vec3{-a * static_cast<float>(c.cols - 1) / 2, 0, -a * static_cast<float>(c.rows - 1) / 2});
      if (c.formation == Formation::Skewed) {
        sp.skew = 3;
        sp.Create();
      } else {
        sp.CreateSquare();
      }
      // The sensor meets this side's markers at the lane's ends. Both lie in the gap between two
      // rows of members, thin across the lane, so that no member ever touches either: a member
      // overlapping a marker or the sensor costs the physics a contact every step.
      const float gapZ = c.rows % 2 == 1 ? a / 2 : 0;
      SceneNode& sensor = node("Sensor", &group, Vec3{0, 0.5f, gapZ});
      auto& box = sensor.addComponent<engine::BoxCollider>();
      box.setSize(Vec3{0.3f, 1, kMarkerDepth});
      box.setIsTrigger(true);
      sensor.addComponent<DirectionTrigger>();
      for (int end = 0; end < 2; ++end) {
        const std::string name = side + (end == 0 ? " Start" : " End");
        // Red goes out along +x, blue along -x: "End" is where each side turns back.
        float x = (end == 0) == blue ? kLaneHalfWidth : -kLaneHalfWidth;
        SceneNode& marker = node(name, nullptr, Vec3{centre.x + x, 0.5f, centre.z + gapZ});
        marker.setLayer(engine::kMarkerLayer);
        marker.addComponent<engine::BoxCollider>().setSize(Vec3{0.3f, 1, kMarkerDepth});
      }
      break;
    }
    case Formation::TurningRings:
    case Formation::InverseRings:
    case Formation::BreathingRings:
    case Formation::SwingingRings: {
      sp.segmentCount = 2;
      sp.radius = 1.0f;
      sp.segmentDist = 0.8f;
      sp.alignment = 360.0f / static_cast<float>(c.cols);
      if (c.formation == Formation::BreathingRings) {
        sp.isCircular1 = d.isCircular1 = true;
        sp.radiusChangeAmount = 0.3f;
        sp.radiusChangeSpeed = 1.5f;
      } else if (c.formation == Formation::SwingingRings) {
        sp.isCircular2 = d.isCircular2 = true;
        d.moveRange = 1.0f;
      } else {
        sp.isCircular = d.isCircular = true;
        sp.inverseCircular = c.formation == Formation::InverseRings;
      }
      sp.CreateCircular();
      // As the editor previews it: every member on the place the ring updates give it, so that
      // nobody jumps to another place when the crowd starts.
      sp.onValidate();
      break;
    }
    case Formation::Line:
      sp.isLine0 = d.isLine0 = true;
      sp.alignment = 0.8f;
      sp.circularMoveSpeed = 20;
      sp.CreateLine();
      break;
  }
  return sp;
}

void LevelScene::buildStage(int i, const StageSpec& st) {
  const float z = kStageLength * static_cast<float>(i);
  Stage stage;
  Direction* redDir = nullptr;
  Direction* blueDir = nullptr;
  CharacterSpawner& red = buildCrowd("Red", i, st.red, false, Vec3{0, 0, z + kRedLaneZ}, redDir);
  CharacterSpawner& blue = buildCrowd("Blue", i, st.blue, true, Vec3{0, 0, z + kBlueLaneZ}, blueDir);
  stage.redSpawner = &red;
  stage.blueSpawner = &blue;
  stage.redDir = redDir;
  stage.blueDir = blueDir;
  stageManager_->stages.push_back(stage);
  if (i == 0) {
    player_->spawner = &red;
    player_->spawner1 = &blue;
  }
}

void LevelScene::buildFinish() {
  const float z = kStageLength * static_cast<float>(spec_.stages.size());
  // Far enough ahead of the last stop that the view, tilting up, has the gate in its middle.
  const Vec3 gate{0, 0, z + 15};
  SceneNode& cloudNode = node("Cloud", nullptr, gate);
  Cloud& cloud = cloudNode.addComponent<Cloud>();
  // The cloud's flat top lies where the seated winners are put (a seat, then 1 up), behind the
  // gate; the ball of plain shape stands in when its model is missing.
  SceneNode& puff = node("Cloud Body", &cloudNode, Vec3{0, 1.0f, 1.3f});
  model(puff, "models/cloud.glb");
  SceneNode& plainPuff = node("Plain Cloud", &puff, Vec3{0, 0.6f, 0}, {}, Vec3{3.2f, 0.6f, 2.2f});
  mesh(plainPuff, MeshShape::Sphere, Rgba{0.97f, 0.97f, 1, 1});
  const Vec3 seats[] = {{-1.0f, 1.1f, 0.9f}, {-0.35f, 1.1f, 1.3f}, {0.35f, 1.1f, 1.3f}, {0, 0, 0}};
  for (int i = 0; i < 4; ++i) cloud.clouds.push_back(&node("Seat " + std::to_string(i), &cloudNode, seats[i]));
  SceneNode& target = node("Cloud Target", nullptr, Vec3{0, 7, z + 24});
  cloud.target = &target;
  cloud.speed = 0.4f;
  // The gate: its frame, and two doors turning about their outer edges (the door nodes), each
  // reaching to the middle.
  const float gateZ = gate.z - 0.2f;
  SceneNode& frame = node("Gate", nullptr, Vec3{0, 0, gateZ});
  model(frame, "models/gate.glb", "Frame");
  for (int side = -1; side <= 1; side += 2) {
    const float hinge = 1.47f * static_cast<float>(side);
    SceneNode& door = node(side < 0 ? "Left Door" : "Right Door", nullptr, Vec3{hinge, 0, gateZ});
    model(door, "models/gate.glb", side < 0 ? "LeftDoor" : "RightDoor");
    SceneNode& leaf = node("Leaf", &door, Vec3{-hinge / 2, 1.1f, 0}, {}, Vec3{1.46f, 2.2f, 0.12f});
    mesh(leaf, MeshShape::Box, Rgba{0.93f, 0.78f, 0.3f, 1});
    (side < 0 ? cloud.leftDoor : cloud.rightDoor) = &door;
  }
  // The winners walk in single file straight through the gate point.
  SceneNode& winners = node("Winners", nullptr, Vec3{0, 0, gate.z - 2});
  cloud.characters = &winners;
  stageManager_->WinCharactersParent = &winners;
  for (int i = 0; i < 4; ++i) {
    SceneNode& w = node("Winner " + std::to_string(i), &winners, Vec3{0, 0, -0.6f * static_cast<float>(i)});
    w.addComponent<engine::Animator>().model = kPersonModel;
    personModel(w, kWinner);
    SceneNode& flash = node("Flash", &w, Vec3{0, 0.8f, 0});
    auto& fx = flash.addComponent<engine::ParticleEffect>();
    fx.startColor = Rgba{1, 1, 0.7f, 1};
    fx.burstCount = 40;
    fx.speed = 2.5f;
    SceneNode& body = node("Body", &w, Vec3{0, 0.8f, 0}, {}, Vec3{0.6f, 0.8f, 0.6f});
    mesh(body, MeshShape::Capsule, kWinner);
  }
  winners.setActive(false);
}

void LevelScene::buildTreasure(Vec3 at) {
  SceneNode& box = node("Treasure Box", nullptr, at);
  box.addComponent<engine::BoxCollider>().setSize(Vec3{1, 0.8f, 0.8f});
  auto& body = box.addComponent<engine::Rigidbody>();
  body.setIsKinematic(true);
  SceneNode& burst = node("Treasure Burst", &box, Vec3{0, 0.5f, 0});
  auto& fx = burst.addComponent<engine::ParticleEffect>();
  fx.startColor = Rgba{1, 0.85f, 0.2f, 1};
  fx.burstCount = 60;
  box.addComponent<DiamondBox>().particle = &fx;
  // Two pieces that fly apart when the box is struck: the chest and its lid, each drawn as its
  // part of the treasure model (a plain box stands in when the model is missing).
  struct Piece {
    const char* part;
    Vec3 at;      // the part's origin, from the box's centre
    Vec3 centre;  // the piece's middle, from its origin
    Vec3 size;
  };
  const Piece pieces[] = {{"Base", {0, -0.4f, 0}, {0, 0.25f, 0}, {0.96f, 0.5f, 0.8f}},
                          {"Lid", {0, 0.1f, -0.38f}, {0, 0.11f, 0.38f}, {0.98f, 0.22f, 0.8f}}};
  for (const Piece& p : pieces) {
    SceneNode& piece = node(p.part, &box, p.at);
    model(piece, "models/treasure.glb", p.part);
    SceneNode& plain = node("Plain " + std::string(p.part), &piece, p.centre, {}, p.size);
    mesh(plain, MeshShape::Box, Rgba{0.6f, 0.38f, 0.16f, 1});
    auto& collider = piece.addComponent<engine::BoxCollider>();
    collider.setSize(p.size);
    collider.setCenter(p.centre);
    auto& rb = piece.addComponent<engine::Rigidbody>();
    rb.setIsKinematic(true);
  }
}

void LevelScene::build() {
  buildTemplates();
  buildWorld();
  buildRig();
  buildUi();
  for (std::size_t i = 0; i < spec_.stages.size(); ++i) buildStage(static_cast<int>(i), spec_.stages[i]);
  buildFinish();
  if (spec_.treasure) buildTreasure(Vec3{3.0f, 0.4f, kStageLength + 8.5f});  // between the second stage's lanes
  if (spec_.lateScenery) stageManager_->lastSatage = s_.findAny("Late Scenery");
}

}  // namespace

int buildLevels(const std::string& folder) {
  registerGameComponents();
  std::filesystem::path out = folder.empty() ? engine::paths::dataPath() / "scenes" : std::filesystem::path(folder);
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  const std::vector<LevelSpec> specs = levelTable();
  for (int i = 0; i < static_cast<int>(specs.size()); ++i) {
    engine::Engine eng(engine::EngineOptions{false, true, 60});  // edit time: nothing starts
    engine::Scene scene(specs[static_cast<std::size_t>(i)].name, i);
    try {
      LevelScene(scene, specs[static_cast<std::size_t>(i)], i).build();
      std::filesystem::path file = out / ("level" + std::to_string(i) + ".json");
      // No frame rate of its own: the crowds set the level's rate, and a rate in the file
      // would be put back on every load, for that load's first frame.
      engine::scenefile::saveFile(scene, file, {.targetFrameRate = false});
      std::printf("wrote %s (%d nodes)\n", file.string().c_str(), scene.nodeCount());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "skyfist build-levels: level %d: %s\n", i, e.what());
      return 2;
    }
  }
  return 0;
}

}  // namespace skyfist
