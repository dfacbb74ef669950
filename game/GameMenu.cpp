#include "game/GameMenu.h"

#include "engine/audio/Sound.h"
#include "engine/device/SettingsStore.h"
#include "engine/loop/Time.h"
#include "engine/scene/Camera.h"
#include "game/StageManager.h"

namespace skyfist {

namespace {

constexpr float kReferenceMiddle = 960;  // the panels are laid out about the 1920-high screen's middle
constexpr float kThumbRowAboveBottom = 120;

void setShown(engine::Ref<engine::SceneNode>& node, bool shown) {
  if (node && node->activeSelf() != shown) node->setActive(shown);
}

// The screen may be taller than the layout: the panels move to its middle, the thumb row to its
// bottom edge.
void placeY(engine::SceneNode* node, float y) {
  if (!node) return;
  const engine::Vec3 p = node->localPosition();
  if (p.y != y) node->setLocalPosition({p.x, y, p.z});
}

void flip(const char* key) {
  engine::SettingsStore& store = engine::settings();
  store.setInt(key, settingOn(key) ? 0 : 1);
  store.save();
}

void showSwitch(engine::Ref<engine::TextLabel>& label, const char* name, const char* key) {
  if (!label) return;
  const bool on = settingOn(key);
  label->text = std::string(name) + (on ? ": ON" : ": OFF");
  // Off reads greyed out at a glance, on keeps the panel's button colour.
  label->color = on ? engine::Rgba{1, 0.95f, 0.6f, 1} : engine::Rgba{0.72f, 0.74f, 0.76f, 1};
}

}  // namespace

bool settingOn(const char* key) { return engine::settings().getInt(key, 1) != 0; }

void GameMenu::describe(engine::TypeBuilder<GameMenu>& t) {
  t.field("skipButton", &GameMenu::skipButton)
      .field("pauseButton", &GameMenu::pauseButton)
      .field("pausePanel", &GameMenu::pausePanel)
      .field("soundLabel", &GameMenu::soundLabel)
      .field("musicLabel", &GameMenu::musicLabel)
      .field("vibrationLabel", &GameMenu::vibrationLabel)
      .method("Pause", &GameMenu::Pause)
      .method("Resume", &GameMenu::Resume)
      .method("ToggleSound", &GameMenu::ToggleSound)
      .method("ToggleMusic", &GameMenu::ToggleMusic)
      .method("ToggleVibration", &GameMenu::ToggleVibration);
}

void GameMenu::start() {
  instance = this;
  if (pausedAway_ >= 0 && engine::Time::timeScale() == 0) engine::Time::setTimeScale(pausedAway_);
  pausedAway_ = -1;
  setShown(pausePanel, false);
  showSwitches();
  update();
}

void GameMenu::update() {
  const StageManager* level = StageManager::instance.tryGet();
  const bool playing = level && !level->win;
  // The skip needs a next stage and a level still in play: on a finished or failed level it
  // would move the view away from the panel that is the only way on.
  const bool nextStage = level && level->stageIndex + 1 < static_cast<int>(level->stages.size());
  setShown(skipButton, playing && nextStage && !paused_);
  setShown(pauseButton, playing && !paused_);

  const float bottom = static_cast<float>(engine::Screen::bottom());
  const float middle = bottom + static_cast<float>(engine::Screen::height()) / 2;
  placeY(skipButton.tryGet(), bottom + kThumbRowAboveBottom);
  if (level) {
    placeY(level->winUI.tryGet(), middle - kReferenceMiddle);
    placeY(level->fail.tryGet(), middle - kReferenceMiddle);
  }
  placeY(pausePanel.tryGet(), middle - kReferenceMiddle);
}

void GameMenu::Pause() {
  if (paused_) return;
  paused_ = true;
  scaleBeforePause_ = engine::Time::timeScale() > 0 ? engine::Time::timeScale() : 1;
  engine::Time::setTimeScale(0);
  pausedAway_ = scaleBeforePause_;
  setShown(pausePanel, true);
  showSwitches();
  update();
}

void GameMenu::Resume() {
  if (!paused_) return;
  paused_ = false;
  pausedAway_ = -1;
  engine::Time::setTimeScale(scaleBeforePause_);
  setShown(pausePanel, false);
  update();
}

void GameMenu::ToggleSound() {
  flip("Sound");
  engine::Sound::applySettings();  // heard at once, not from the next level on
  showSwitches();
}

void GameMenu::ToggleMusic() {
  flip("Music");
  engine::Sound::applySettings();
  showSwitches();
}

void GameMenu::ToggleVibration() {
  flip("Vibration");
  showSwitches();
}

void GameMenu::showSwitches() {
  showSwitch(soundLabel, "SOUND", "Sound");
  showSwitch(musicLabel, "MUSIC", "Music");
  showSwitch(vibrationLabel, "VIBRATION", "Vibration");
}

}  // namespace skyfist
