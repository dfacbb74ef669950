#pragma once
// The level controller: the saved level, which scene to load, the kill counters, the stage rule,
// the finish and the fail, and the three operations the panels' buttons call.

#include <vector>

#include "engine/records/TextLabel.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"
#include "game/Stage.h"

namespace skyfist {

class Character;

class StageManager : public engine::SceneComponent {
 public:
  static inline engine::Ref<StageManager> instance;  ///< set as the last step of start
  static inline bool firstEnter = true;              ///< true until the program's first start hook

  std::vector<Stage> stages;                           ///< play order, at least one
  int stageIndex = 0;                                  ///< the current stage, 0-based
  engine::Ref<engine::SceneNode> winUI;                ///< the win panel, inactive until shown
  engine::Ref<engine::SceneNode> fail;                 ///< the fail panel, inactive until shown
  bool win = false;                                    ///< level over (finish or fail): taps stop punching
  engine::Ref<engine::SceneNode> lastSatage;           ///< later-stage scenery (optional)
  engine::Ref<engine::TextLabel> levelText;            ///< "Level {n}" while playing
  engine::Ref<engine::SceneNode> WinCharactersParent;  ///< the winners' group, shown at the finish
  engine::Ref<engine::RichTextLabel> redCountText;     ///< red kills on the win panel
  engine::Ref<engine::RichTextLabel> blueCountText;    ///< blue kills on the win panel

  void start() override;
  /// Counts one death and applies the stage rule (called by CharacterSpawner::Remove).
  void OnCharacterDied(Character* character);
  /// Saves level + 1 and loads its scene.
  void NextLevel();
  /// Reloads the running scene.
  void RestartLevel();
  /// Skips to the next stage.
  void IncrementLevel();

  int deadRedCount() const { return deadReds; }
  int deadBlueCount() const { return deadBlues; }

  static void describe(engine::TypeBuilder<StageManager>& t);

 private:
  void Finish();
  void Fail();
  engine::Routine countUp();

  int deadBlues = 0;
  int deadReds = 0;
};

/// The saved level ("Level", default 0) and the build index of its scene, wrap(level, 5).
int savedLevel();
int sceneOfLevel(int level);
/// The number a player reads for a 0-based level (level + 1), for every level that can be stored.
std::string levelNumberText(int level);

}  // namespace skyfist
