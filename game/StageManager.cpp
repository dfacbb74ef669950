#include "game/StageManager.h"

#include <limits>

#include <algorithm>
#include <string>

#include "ZevoTools/AsyncUpdate.h"
#include "engine/audio/Sound.h"
#include "engine/core/Log.h"
#include "engine/device/AnalyticsClient.h"
#include "engine/device/SettingsStore.h"
#include "engine/device/SocialClient.h"
#include "engine/loop/Engine.h"
#include "engine/math/MathOps.h"
#include "game/Character.h"
#include "game/CharacterSpawner.h"
#include "game/Cloud.h"
#include "game/Direction.h"
#include "game/GameSounds.h"
#include "game/PlayerController.h"
#include "game/PounchManager.h"

namespace skyfist {

namespace {

constexpr int kLevelScenes = 5;
constexpr int kSceneStartingAtOnce = 1;  // its first stage's groups walk from the scene's start
constexpr int kSceneOfLateScenery = 4;   // its stage skip also shows the later scenery
constexpr float kSkipRangeFactor = 1.33f;

int activeBuildIndex() { return engine::Engine::current().activeScene().buildIndex(); }

// Sets the text of the label on the active node `name`. A panel without its label is reported,
// not dereferenced.
void setPanelText(const char* name, const std::string& text) {
  engine::SceneNode* node = engine::Engine::current().findNode(name);
  engine::TextLabel* label = node ? node->getComponent<engine::TextLabel>() : nullptr;
  if (label == nullptr) {
    engine::log::error(std::string("No active text label named \"") + name + "\" to show the result on");
    return;
  }
  label->text = text;
}

void startGroups(const Stage& stage) {
  stage.redDir->Activate();
  stage.blueDir->Activate();
}

}  // namespace

int savedLevel() { return engine::settings().getInt("Level", 0); }

int sceneOfLevel(int level) {
  // Integers all the way: through a float, levels above 2^24 would round to another scene.
  const int r = level % kLevelScenes;
  return r < 0 ? r + kLevelScenes : r;
}

std::string levelNumberText(int level) { return std::to_string(static_cast<long long>(level) + 1); }

void Stage::describe(engine::TypeBuilder<Stage>& t) {
  t.field("redSpawner", &Stage::redSpawner)
      .field("blueSpawner", &Stage::blueSpawner)
      .field("redDir", &Stage::redDir)
      .field("blueDir", &Stage::blueDir);
}

void StageManager::describe(engine::TypeBuilder<StageManager>& t) {
  t.field("stages", &StageManager::stages)
      .field("stageIndex", &StageManager::stageIndex)
      .field("winUI", &StageManager::winUI)
      .field("fail", &StageManager::fail)
      .field("win", &StageManager::win)
      .field("lastSatage", &StageManager::lastSatage)
      .field("levelText", &StageManager::levelText)
      .field("WinCharactersParent", &StageManager::WinCharactersParent)
      .field("redCountText", &StageManager::redCountText)
      .field("blueCountText", &StageManager::blueCountText)
      .method("NextLevel", &StageManager::NextLevel)
      .method("RestartLevel", &StageManager::RestartLevel)
      .method("IncrementLevel", &StageManager::IncrementLevel);
}

void StageManager::start() {
  const int level = savedLevel();
  GameSounds::preload(activeBuildIndex());
  engine::Sound::applySettings();
  if (firstEnter) {
    engine::AnalyticsClient::initialize();
    engine::SocialOptions social;
    social.appId = engine::SocialClient::configuredAppId();
    engine::SocialClient::initialize(std::move(social));
    firstEnter = false;
    // Takes effect after this frame; the rest of this start still runs in the current scene.
    engine::Engine::current().loadScene(sceneOfLevel(level));
  } else {
    // The scene about to replace this one starts the music; this one would only cut in first.
    GameSounds::startMusic(activeBuildIndex());
  }
  levelText->text = "Level " + levelNumberText(level);
  if (activeBuildIndex() == kSceneStartingAtOnce) {
    stages.at(0).blueDir->Activate();
    stages.at(0).redDir->Activate();
  }
  ZevoTools::AsyncUpdate::Delay(*this, 1.0f, [this] {
    if (lastSatage) lastSatage->setActive(false);
  });
  instance = this;
}

void StageManager::OnCharacterDied(Character* character) {
  if (character != nullptr && !character->isDestroyed()) {
    if (character->isBlue) ++deadBlues;
    else ++deadReds;
  }
  // Reports from hands still falling after the finish began land here: nothing left to advance.
  if (stageIndex < 0 || stageIndex >= static_cast<int>(stages.size())) return;
  const Stage& stage = stages[static_cast<std::size_t>(stageIndex)];

  // Below 2: a grid crowd reports while the dying member is still listed, a formation crowd
  // once, after emptying its list. Red first: a report that empties both crowds advances.
  if (stage.redSpawner->characters.size() < 2) {
    PlayerController::instance->IncrementWaypoint();
    ++stageIndex;
    if (stageIndex == 2 && lastSatage) lastSatage->setActive(true);
    if (stageIndex == static_cast<int>(stages.size())) {
      Finish();
      return;
    }
    GameSounds::play(Cue::StageCleared);
    startGroups(stages[static_cast<std::size_t>(stageIndex)]);
  } else if (stage.blueSpawner->characters.size() < 2) {
    Fail();
  }
}

void StageManager::NextLevel() {
  GameSounds::play(Cue::Button);
  // The stored level is a 32-bit integer: the last one is played again rather than wrapping.
  const int level = savedLevel();
  const int next = level < std::numeric_limits<int>::max() ? level + 1 : level;
  engine::SettingsStore& store = engine::settings();
  store.setInt("Level", next);
  store.save();
  engine::Engine::current().loadScene(sceneOfLevel(next));
}

void StageManager::RestartLevel() {
  GameSounds::play(Cue::Button);
  engine::Engine::current().loadScene(activeBuildIndex());
}

void StageManager::IncrementLevel() {
  GameSounds::play(Cue::Button);
  // A finished or failed level is left through its panel: a skip would move the view away from
  // the panel and leave every tap refused.
  if (win) {
    engine::log::info("The level is over: no stage to skip to");
    return;
  }
  // The skip needs a stage to skip to; from the last one it would run off the list.
  if (stageIndex + 1 >= static_cast<int>(stages.size())) {
    engine::log::info("No stage left to skip to");
    return;
  }
  if (activeBuildIndex() == kSceneOfLateScenery) {
    lastSatage->setActive(true);
    PounchManager::instance->range *= kSkipRangeFactor;
  }
  PlayerController::instance->IncrementWaypoint();
  ++stageIndex;
  startGroups(stages[static_cast<std::size_t>(stageIndex)]);
}

void StageManager::Finish() {
  WinCharactersParent->setActive(true);
  Cloud::instance->Finish();
  PlayerController::Finish = true;
  win = true;
  ZevoTools::AsyncUpdate::Delay(*this, 10.0f, [this] {
    startRoutine(countUp());
    winUI->setActive(true);
    GameSounds::play(Cue::Win);
    setPanelText("Level_Completed_Count", "LEVEL " + levelNumberText(savedLevel()) + "\n COMPLETED ");
  });
}

void StageManager::Fail() {
  win = true;
  fail->setActive(true);
  GameSounds::play(Cue::Fail);
  setPanelText("level_failed_count", "LEVEL " + levelNumberText(savedLevel()) + "\n  Failed");
}

engine::Routine StageManager::countUp() {
  int red = 0;
  int blue = 0;
  while (red != deadReds || blue != deadBlues) {
    red = std::min(red + 1, deadReds);
    blue = std::min(blue + 1, deadBlues);
    redCountText->text = "Red  " + std::to_string(red) + "X";
    blueCountText->text = "Blue " + std::to_string(blue) + "X";
    // A tick every third step and on the last: every frame would be a buzz.
    if (std::max(red, blue) % 3 == 0 || (red == deadReds && blue == deadBlues)) GameSounds::play(Cue::CountTick);
    co_await engine::NextFrame{};
  }
}

}  // namespace skyfist
