#pragma once
// A small level scene built in code, and a test base that isolates the statics a level touches:
// the saved settings (a temporary file per test), the level flow's instances and counters, the
// scheduler's lists and the platform clients.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "ZevoTools/ProgramState.h"
#include "ZevoTools/Update/ZevoUpdate.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/device/AnalyticsClient.h"
#include "engine/device/SettingsStore.h"
#include "engine/device/SocialClient.h"
#include "engine/loop/Engine.h"
#include "engine/loop/ProgramState.h"
#include "engine/records/Animator.h"
#include "engine/records/ParticleEffect.h"
#include "engine/records/TextLabel.h"
#include "engine/scene/Camera.h"
#include "game/Character.h"
#include "game/CharacterSpawner.h"
#include "game/Cloud.h"
#include "game/Coin.h"
#include "game/Direction.h"
#include "game/Exp.h"
#include "game/PlayerController.h"
#include "game/PounchManager.h"
#include "game/ProgramState.h"
#include "game/StageManager.h"

namespace leveltest {

using engine::SceneNode;
using engine::Vec3;
using skyfist::CharacterSpawner;
using skyfist::Direction;
using skyfist::StageManager;

/// The shape of a crowd: its size and whether it is a moving formation (reports once).
struct CrowdShape {
  int size = 3;
  bool formation = false;
};

/// What buildLevel puts into the scene.
struct LevelShape {
  int stages = 2;
  CrowdShape red{};
  CrowdShape blue{};
  int winners = 2;
  int seats = 4;
  bool punchController = false;  // only the skip at build index 4 needs one
};

inline SceneNode& child(engine::Scene& scene, SceneNode& parent, std::string name, Vec3 localPosition = {}) {
  SceneNode& n = scene.createNode(std::move(name), &parent);
  n.setLocalPosition(localPosition);
  return n;
}

/// A group node with Direction (inactive until its stage starts) whose first child is the crowd.
inline CharacterSpawner& addCrowd(engine::Scene& scene, const std::string& name, bool blue, CrowdShape shape, Vec3 at) {
  SceneNode& group = scene.createNode(name + " Group");
  group.setPosition(at);
  Direction& dir = group.addComponent<Direction>();
  dir.blue = blue;
  dir.isActive = false;
  SceneNode& crowdNode = child(scene, group, name + " Crowd");
  CharacterSpawner& crowd = crowdNode.addComponent<CharacterSpawner>();
  crowd.isCircular = shape.formation;
  for (int i = 0; i < shape.size; ++i) {
    SceneNode& member = child(scene, crowdNode, name + " " + std::to_string(i), {static_cast<float>(i), 0, 0});
    member.setTag("Character");
    member.addComponent<engine::Animator>().setEnabled(false);
    auto& c = member.addComponent<skyfist::Character>();
    c.isBlue = blue;
    crowd.characters.push_back(&c);
  }
  return crowd;
}

/// A level: the rig with one waypoint per stage plus its start, per stage a red and a blue crowd,
/// the cloud gate with its seats and winners, the panels with their result labels.
inline void buildLevel(engine::Scene& scene, const LevelShape& shape) {
  SceneNode& rig = scene.createNode("Rig");
  SceneNode& camera = child(scene, rig, "Main Camera");
  camera.setTag("MainCamera");
  camera.addComponent<engine::Camera>();
  SceneNode& wind = child(scene, rig, "Wind");
  wind.setActive(false);

  SceneNode& scenery = scene.createNode("Late Scenery");
  SceneNode& levelText = scene.createNode("Level Text");
  auto& levelLabel = levelText.addComponent<engine::TextLabel>();

  SceneNode& winPanel = scene.createNode("Win Panel");
  child(scene, winPanel, "Level_Completed_Count").addComponent<engine::RichTextLabel>();
  auto& redCount = child(scene, winPanel, "Red Count").addComponent<engine::RichTextLabel>();
  auto& blueCount = child(scene, winPanel, "Blue Count").addComponent<engine::RichTextLabel>();
  redCount.text = "scene red";
  blueCount.text = "scene blue";
  winPanel.setActive(false);
  SceneNode& failPanel = scene.createNode("Fail Panel");
  child(scene, failPanel, "level_failed_count").addComponent<engine::RichTextLabel>();
  failPanel.setActive(false);

  // The cloud: seats in a row under it, the fourth seat also the gate point at the origin.
  SceneNode& cloudNode = scene.createNode("Cloud");
  cloudNode.setPosition({0, 5, 0});
  auto& cloud = cloudNode.addComponent<skyfist::Cloud>();
  cloud.speed = 1;
  cloud.target = &scene.createNode("Cloud Target");
  cloud.target->setPosition({0, 50, 0});
  cloud.leftDoor = &scene.createNode("Left Door");
  cloud.rightDoor = &scene.createNode("Right Door");
  for (int i = 0; i < shape.seats; ++i) {
    SceneNode& seat = child(scene, cloudNode, "Seat " + std::to_string(i));
    seat.setPosition({static_cast<float>(i - 3), 0, 0});
    cloud.clouds.push_back(&seat);
  }
  SceneNode& winners = scene.createNode("Winners");
  winners.setPosition({0, 0, -1});
  for (int i = 0; i < shape.winners; ++i) {
    SceneNode& w = child(scene, winners, "Winner " + std::to_string(i));
    w.addComponent<engine::Animator>();
    child(scene, w, "Flash").addComponent<engine::ParticleEffect>();
  }
  winners.setActive(false);
  cloud.characters = &winners;

  auto& flow = scene.createNode("Level").addComponent<StageManager>();
  flow.winUI = &winPanel;
  flow.fail = &failPanel;
  flow.lastSatage = &scenery;
  flow.levelText = &levelLabel;
  flow.WinCharactersParent = &winners;
  flow.redCountText = &redCount;
  flow.blueCountText = &blueCount;

  auto& controller = rig.addComponent<skyfist::PlayerController>();
  controller.Wind = &wind;
  controller.Waypoints.push_back(&scene.createNode("Waypoint 0"));
  for (int s = 0; s < shape.stages; ++s) {
    const float z = 20.0f * static_cast<float>(s);
    skyfist::Stage stage;
    stage.redSpawner = &addCrowd(scene, "Red " + std::to_string(s), false, shape.red, {-3, 0, z + 10});
    stage.blueSpawner = &addCrowd(scene, "Blue " + std::to_string(s), true, shape.blue, {3, 0, z + 10});
    stage.redDir = stage.redSpawner->node().parent()->getComponent<Direction>();
    stage.blueDir = stage.blueSpawner->node().parent()->getComponent<Direction>();
    flow.stages.push_back(stage);
    SceneNode& waypoint = scene.createNode("Waypoint " + std::to_string(s + 1));
    waypoint.setPosition({0, 0, z + 8});
    controller.Waypoints.push_back(&waypoint);
  }
  controller.spawner = flow.stages[0].redSpawner;
  controller.spawner1 = flow.stages[0].blueSpawner;

  if (shape.punchController) {
    SceneNode& punch = scene.createNode("Punch");
    auto& pm = punch.addComponent<skyfist::PounchManager>();
    pm.rightHand = &child(scene, punch, "Right Hand", {1, 0, 0});
    pm.leftHand = &child(scene, punch, "Left Hand", {-1, 0, 0});
    pm.range = 10;
  }
}

/// Resets what outlives a test and points the saved settings at a fresh temporary file.
class LevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    dir = std::filesystem::temp_directory_path() /
          ("skyfist-level-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    settingsFile = dir / "settings.json";
    engine::resetSettingsForPath(settingsFile);
    engine::log::setStderrEnabled(false);
    engine::Random::seed(engine::Random::kDefaultSeed);
    resetStatics();
  }
  void TearDown() override {
    resetStatics();
    engine::resetSettingsForPath({});
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    engine::log::setStderrEnabled(true);
  }

  static void resetStatics() {
    skyfist::resetGameState();
    ZevoTools::resetToolkitState();
    engine::resetEngineState();
    StageManager::firstEnter = false;  // a test of the first start sets it itself
  }

  /// Saves an int in the store, as an earlier run of the game would have.
  static void save(const std::string& key, int value) {
    engine::settings().setInt(key, value);
    engine::settings().save();
  }
  /// The value the file on the device holds now (not the store in memory).
  int onDevice(const std::string& key) const { return engine::SettingsStore(settingsFile).getInt(key, -1); }

  /// Five level scenes of the same shape as build indices 0 to 4.
  void useBuildList(engine::Engine& eng, LevelShape shape) {
    std::vector<engine::SceneSource> list;
    for (int i = 0; i < 5; ++i)
      list.push_back({"Level " + std::to_string(i), {}, [shape](engine::Scene& s) { buildLevel(s, shape); }});
    eng.setBuildList(std::move(list));
  }

  std::filesystem::path dir;
  std::filesystem::path settingsFile;
};

inline StageManager& manager() { return *StageManager::instance; }
inline std::string textOf(engine::Engine& eng, const char* node) {
  return eng.activeScene().findAny(node)->getComponent<engine::TextLabel>()->text;
}

}  // namespace leveltest
