#pragma once
// The controls around play: the stage skip (shown only while a next stage exists and the level
// is still being played), the pause button and its panel with the sound, music and vibration
// switches. The switches live in the saved settings store ("Sound", "Music", "Vibration": 1 on,
// 0 off, absent means on), so the sound output and the page's vibration read the same keys.

#include "engine/records/TextLabel.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"

namespace skyfist {

class GameMenu : public engine::SceneComponent {
 public:
  static inline engine::Ref<GameMenu> instance;  ///< set in start

  engine::Ref<engine::SceneNode> skipButton;   ///< the stage skip in the corner of the thumb
  engine::Ref<engine::SceneNode> pauseButton;  ///< opens the pause panel
  engine::Ref<engine::SceneNode> pausePanel;   ///< inactive until paused
  engine::Ref<engine::TextLabel> soundLabel;   ///< the switches' own labels, kept in step
  engine::Ref<engine::TextLabel> musicLabel;
  engine::Ref<engine::TextLabel> vibrationLabel;

  void start() override;
  void update() override;

  /// Stops game time and shows the pause panel.
  void Pause();
  /// Hides the panel and lets game time run again.
  void Resume();
  void ToggleSound();
  void ToggleMusic();
  void ToggleVibration();

  bool paused() const { return paused_; }
  /// Forgets a pause left behind with its scene (part of the game's program-wide reset).
  static void forgetPauseLeftBehind() { pausedAway_ = -1; }

  static void describe(engine::TypeBuilder<GameMenu>& t);

 private:
  void showSwitches();

  bool paused_ = false;
  float scaleBeforePause_ = 1;
  // Game time belongs to the engine, not the scene: a scene left while paused (a hot reload)
  // must not leave the next one standing still. The time scale to give back, or negative.
  static inline float pausedAway_ = -1;
};

/// A switch of the settings store: absent means on.
bool settingOn(const char* key);

}  // namespace skyfist
