#pragma once
// A small punching scene built in code: a camera looking down at a floor, the punch controller
// with its two hands, one red crowd standing on the floor, and the score counter with its label
// pool. Taps are scripted at world points projected through the main camera. The level's
// controllers are present but never started: the punch only reads their flags, and the crowd
// reports deaths to a level with no stages.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZevoTools/ProgramState.h"
#include "ZevoTools/Update/ZevoUpdate.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Input.h"
#include "engine/loop/ProgramState.h"
#include "engine/loop/Time.h"
#include "engine/physics/Physics.h"
#include "engine/records/Audio.h"
#include "engine/records/ParticleEffect.h"
#include "engine/records/TextLabel.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Gizmos.h"
#include "game/Character.h"
#include "game/CharacterSpawner.h"
#include "game/Exp.h"
#include "game/GameComponents.h"
#include "game/Hand.h"
#include "game/PlayerController.h"
#include "game/PounchManager.h"
#include "game/ProgramState.h"
#include "game/StageManager.h"

namespace punchtest {

using engine::SceneNode;
using engine::Vec2;
using engine::Vec3;
using skyfist::Character;
using skyfist::CharacterSpawner;
using skyfist::Exp;
using skyfist::Hand;
using skyfist::PounchManager;
using State = skyfist::PounchManager::HandState;

inline constexpr int kFloorLayer = 8;
inline constexpr Vec3 kRightHandHome{1.5f, 3, 0};
inline constexpr Vec3 kLeftHandHome{-1.5f, 3, 0};
inline constexpr Vec3 kCounterAt{100, 1800, 0};  // screen pixels

/// Resets what outlives a test: the game's instances and score, the scheduler's lists.
inline void resetStatics() {
  skyfist::resetGameState();
  ZevoTools::resetToolkitState();
}

/// One punching scene with its own engine; a table case builds a fresh one.
struct PunchScene {
  PunchScene() {
    skyfist::registerGameComponents();
    engine::log::setStderrEnabled(false);  // the hit sound's file is not there: one error line
    engine::Random::seed(engine::Random::kDefaultSeed);
    resetStatics();
    auto input = std::make_unique<engine::ScriptedInput>();
    script = input.get();
    eng.input().setSource(std::move(input));
    build();
  }
  ~PunchScene() {
    resetStatics();
    engine::log::setStderrEnabled(true);
  }

  engine::Scene& scene() { return eng.activeScene(); }

  SceneNode& node(std::string name, Vec3 at = {}, SceneNode* parent = nullptr) {
    SceneNode& n = scene().createNode(std::move(name), parent);
    n.setPosition(at);
    return n;
  }

  /// A member of the red crowd standing on the floor at (x, z).
  Character& addMember(float x, float z, bool blue = false) {
    SceneNode& m = node("Member " + std::to_string(crowd->characters.size()), {x, 0.9f, z}, &crowd->node());
    m.setTag("Character");
    m.addComponent<engine::BoxCollider>().setSize({0.5f, 1.8f, 0.5f});
    auto& c = m.addComponent<Character>();
    c.isBlue = blue;
    crowd->characters.push_back(&c);
    return c;
  }

  /// A flat floor piece on the floor layer, turned about z so that up's y is `upY`.
  SceneNode& addSlope(Vec3 at, float upY) {
    SceneNode& n = node("Slope", at);
    n.setLayer(kFloorLayer);
    n.addComponent<engine::PlaneCollider>().setSize({4, 4});
    n.setRotation(turnAboutZ(std::sqrt((1 - upY) / 2)));  // a turn about z leaves up's y at 1 - 2 z^2
    return n;
  }
  static engine::Quat turnAboutZ(float z) { return engine::Quat{0, 0, z, std::sqrt(1 - z * z)}; }

  /// Turns the slope until the tap over `tap` meets it with the normal y nearest to `y` from
  /// above (y included) or from below, as the physics reports it, and returns that y. The
  /// reported normal is rounded coarser than the turn, so turns a few thousand steps of a float
  /// either side of the exact one are tried. Keep the world still meanwhile and until the tap
  /// (idleSpeed 0): a ray's rounding depends on the extent of the world.
  float tiltSlopeNear(SceneNode& slope, Vec3 tap, float y, bool fromAbove) {
    const float exact = std::sqrt((1 - y) / 2);
    float best = fromAbove ? 2.0f : -2.0f;
    float bestZ = exact;
    float up = exact, down = exact;
    for (int i = 0; i < 4000; ++i) {
      float& z = i % 2 == 0 ? up : down;
      slope.setRotation(turnAboutZ(z));
      const float got = floorHitUnder(tap).normal.y;
      if (fromAbove ? (got >= y && got < best) : (got < y && got > best)) {
        best = got;
        bestZ = z;
      }
      z = std::nextafter(z, i % 2 == 0 ? 1.0f : 0.0f);
    }
    slope.setRotation(turnAboutZ(bestZ));
    return best;
  }

  /// The screen point of a world point, as the player would tap it.
  static Vec2 screenOf(Vec3 world) {
    const Vec3 s = engine::Camera::main()->worldToScreenPoint(world);
    return {s.x, s.y};
  }
  /// Taps the screen over `world` and runs frames up to the one the pointer goes down on (the
  /// next frame, or the one after when the pointer is still up from the last tap).
  void tapAt(Vec3 world) {
    const std::int64_t f = std::max(engine::Time::frameCount() + 1, lastTap + 2);
    script->tap(f, screenOf(world));
    lastTap = f;
    while (engine::Time::frameCount() < f) eng.frame();
  }
  /// The floor hit a tap over `world` would make (the same ray and mask as the controller).
  engine::RaycastHit floorHitUnder(Vec3 world) {
    engine::RaycastHit hit;
    const engine::Ray ray = engine::Camera::main()->screenPointToRay(Vec3{screenOf(world).x, screenOf(world).y, 0});
    EXPECT_TRUE(engine::Physics::raycast(ray, hit, 500, engine::layerBit(kFloorLayer)));
    return hit;
  }

  /// Runs frames until `done` holds (at most `limit`); false when it never did.
  template <class F>
  bool runUntil(F done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      eng.frame();
    }
    return done();
  }

  engine::Engine eng;
  engine::ScriptedInput* script = nullptr;
  std::int64_t lastTap = -10;
  PounchManager* pm = nullptr;
  Hand* right = nullptr;
  Hand* left = nullptr;
  CharacterSpawner* crowd = nullptr;
  Exp* exp = nullptr;
  std::vector<engine::TextLabel*> labels;
  std::vector<engine::ParticleEffect*> bursts;
  skyfist::StageManager* level = nullptr;
  skyfist::PlayerController* rig = nullptr;

  void build() {
    SceneNode& cam = node("Main Camera", {0, 12, -9});
    cam.setTag("MainCamera");
    cam.setEulerAngles({50, 0, 0});
    cam.addComponent<engine::Camera>();

    SceneNode& floor = node("Floor", {0, -0.5f, 0});
    floor.setLayer(kFloorLayer);
    floor.addComponent<engine::BoxCollider>().setSize({40, 1, 40});

    SceneNode& punch = node("Punch");
    pm = &punch.addComponent<PounchManager>();
    pm->floor = engine::layerBit(kFloorLayer);
    pm->pounchSpeed = 20;
    pm->range = 10;
    right = &addHand(punch, "Right Hand", kRightHandHome, true);
    left = &addHand(punch, "Left Hand", kLeftHandHome, false);
    pm->rightHand = &right->node();
    pm->leftHand = &left->node();

    SceneNode& group = node("Red Group", {0, 0, 0});
    crowd = &node("Red Crowd", {}, &group).addComponent<CharacterSpawner>();
    for (int i = 0; i < 3; ++i) {
      auto& burst = node("Burst " + std::to_string(i), {}, &crowd->node()).addComponent<engine::ParticleEffect>();
      crowd->particles.push_back(&burst);
      bursts.push_back(&burst);
    }

    SceneNode& counter = node("Score", kCounterAt);
    exp = &counter.addComponent<Exp>();
    exp->ExpText = &node("Score Text", kCounterAt, &counter).addComponent<engine::TextLabel>();
    SceneNode& canvas = node("Labels");
    for (int i = 0; i < 3; ++i) {
      SceneNode& l = node("Label " + std::to_string(i), {}, &canvas);
      auto& label = l.addComponent<engine::TextLabel>();
      l.setActive(false);
      exp->exps.push_back(&label);
      labels.push_back(&label);
    }

    // Never started: they would load scenes and start crowds. The punch reads only their flags.
    SceneNode& levelNode = node("Level");
    level = &levelNode.addComponent<skyfist::StageManager>();
    level->setEnabled(false);
    skyfist::StageManager::instance = level;
    rig = &levelNode.addComponent<skyfist::PlayerController>();
    rig->setEnabled(false);
    skyfist::PlayerController::instance = rig;
  }

  Hand& addHand(SceneNode& parent, const std::string& name, Vec3 local, bool isRight) {
    SceneNode& n = node(name, {}, &parent);
    n.setLocalPosition(local);
    auto& trigger = n.addComponent<engine::SphereCollider>();
    trigger.setRadius(0.25f);  // at its target it stays just clear of the floor
    trigger.setIsTrigger(true);
    auto& hand = n.addComponent<Hand>();
    hand.isRight = isRight;
    hand.clip.path = "sounds/punch-hit.wav";
    hand.source = &n.addComponent<engine::AudioSource>();
    return hand;
  }
};

}  // namespace punchtest
