#pragma once
// A small level for crowd tests: crowds under group nodes, and (on demand) a level controller with
// two stages so that deaths can be reported and the stage rule observed.

#include <cmath>
#include <string>

#include "engine/loop/Engine.h"
#include "engine/math/MathOps.h"
#include "engine/records/Animator.h"
#include "game/Character.h"
#include "game/CharacterSpawner.h"
#include "game/Direction.h"
#include "game/GameComponents.h"
#include "game/PlayerController.h"
#include "game/ProgramState.h"
#include "game/StageManager.h"

namespace crowdtest {

using namespace engine;
using namespace skyfist;

/// World y angle in [0, 360), as the engine reads Euler angles back.
inline float heading(float degrees) { return math::wrap(degrees, 360.0f); }

/// True when two headings differ by less than `tolerance` degrees, across the 0/360 seam.
inline bool sameHeading(float a, float b, float tolerance = 1e-3f) {
  return std::fabs(math::deltaAngle(a, b)) < tolerance;
}

struct CrowdFixture {
  explicit CrowdFixture(bool playing = true) : eng(EngineOptions{playing, true, 60}) {
    registerGameComponents();  // builders clone members through the registered types
    resetGameState();
  }
  ~CrowdFixture() { resetGameState(); }

  Engine eng;

  Scene& scene() { return eng.activeScene(); }

  /// An inactive member template of one side, with a disabled animation controller.
  Character& memberTemplate(bool blue) {
    SceneNode& n = scene().createNode(blue ? "Blue Member" : "Red Member");
    n.setTag("Character");
    n.addComponent<Animator>().setEnabled(false);
    Character& c = n.addComponent<Character>();
    c.isBlue = blue;
    n.setActive(false);
    return c;
  }

  /// A group node with a Direction whose first child carries a spawner of `count` members.
  CharacterSpawner& crowd(const std::string& name, bool blue, int count, Vec3 at = {}) {
    SceneNode& group = scene().createNode(name);
    group.setPosition(at);
    Direction& dir = group.addComponent<Direction>();
    dir.blue = blue;
    SceneNode& node = scene().createNode(name + " Crowd", &group);
    CharacterSpawner& s = node.addComponent<CharacterSpawner>();
    s.memberTemplate = memberTemplate(blue);
    for (int i = 0; i < count; ++i) {
      SceneNode& m = scene().createNode(name + " " + std::to_string(i), &node);
      m.setTag("Character");
      m.addComponent<Animator>().setEnabled(false);
      m.addComponent<Character>().isBlue = blue;
      s.characters.emplace_back(m.getComponent<Character>());
    }
    return s;
  }

  static Direction& group(CharacterSpawner& s) { return *s.node().parent()->getComponent<Direction>(); }
  static SceneNode& member(CharacterSpawner& s, int k) { return s.characters.at(k)->node(); }

  /// A level controller (not started: its start loads scenes) whose first stage holds these crowds,
  /// with a second stage to advance to and a camera rig with two waypoints.
  StageManager& level(CharacterSpawner& red, CharacterSpawner& blue) {
    SceneNode& rig = scene().createNode("Rig");
    PlayerController& pc = rig.addComponent<PlayerController>();
    pc.Waypoints = {scene().createNode("Waypoint 0"), scene().createNode("Waypoint 1")};
    pc.Wind = scene().createNode("Wind");
    rig.setActive(false);
    PlayerController::instance = pc;

    SceneNode& node = scene().createNode("Level");
    StageManager& sm = node.addComponent<StageManager>();
    sm.fail = scene().createNode("Fail Panel");
    sm.winUI = scene().createNode("Win Panel");
    CharacterSpawner& nextRed = crowd("Next Red", false, 3);
    CharacterSpawner& nextBlue = crowd("Next Blue", true, 3);
    sm.stages = {Stage{red, blue, group(red), group(blue)}, Stage{nextRed, nextBlue, group(nextRed), group(nextBlue)}};
    node.setActive(false);
    StageManager::instance = sm;
    return sm;
  }
};

}  // namespace crowdtest
