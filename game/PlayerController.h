#pragma once
// The camera rig: glides from waypoint to waypoint at each stage change (taps are blocked while it
// travels), starts the first stage's crowds shortly after the scene starts, and tilts the main
// camera at the finish.

#include <vector>

#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"

namespace skyfist {

class CharacterSpawner;

class PlayerController : public engine::SceneComponent {
 public:
  static inline engine::Ref<PlayerController> instance;  ///< set in start
  static inline bool Finish = false;                     ///< set by the level controller at the finish
  static constexpr float moveSpeed = 0.88f;              ///< share of the remaining way per second

  std::vector<engine::Ref<engine::SceneNode>> Waypoints;  ///< one stop per stage, in order
  int currentWaypoint = 0;
  bool moving = false;                     ///< travelling: taps are not accepted
  engine::Ref<CharacterSpawner> spawner;   ///< first crowd of the first stage
  engine::Ref<CharacterSpawner> spawner1;  ///< second crowd of the first stage
  engine::Ref<engine::SceneNode> Wind;     ///< shown while travelling

  void start() override;
  void update() override;
  /// Starts the glide to the next waypoint (called at every stage change).
  void IncrementWaypoint();

  static void describe(engine::TypeBuilder<PlayerController>& t);

 private:
  float targetAngle = 0;
  float dist = 0;
};

}  // namespace skyfist
