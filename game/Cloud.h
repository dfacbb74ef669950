#pragma once
// The finish sequence: the gate's doors open, the winners walk in, each is seated on the next
// cloud seat and prays; when all seats are taken the cloud glides to its target.

#include <vector>

#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"

namespace skyfist {

class Cloud : public engine::SceneComponent {
 public:
  static inline engine::Ref<Cloud> instance;  ///< set in start

  engine::Ref<engine::SceneNode> target;  ///< where the cloud glides once all seats are taken
  bool move = false;                      ///< the sequence runs
  float speed = 1;                        ///< glide rate, share of the remaining way per second
  engine::Ref<engine::SceneNode> rightDoor;
  engine::Ref<engine::SceneNode> leftDoor;
  float targetAngle = 90;                              ///< open angle of the doors, degrees
  std::vector<engine::Ref<engine::SceneNode>> clouds;  ///< the seats; the fourth is also the gate point
  engine::Ref<engine::SceneNode> characters;           ///< the winners' group node
  float Range = 0.1f;                                  ///< gate radius

  void start() override;
  void update() override;
  void onDrawGizmos(engine::Gizmos& gizmos) override;
  /// Starts the sequence (called by the level controller).
  void Finish();

  int seatsTaken() const { return cloudIndex; }
  bool allSeated() const { return allIn; }

  static void describe(engine::TypeBuilder<Cloud>& t);

 private:
  // Seats the first winner within Range of the gate point on the next free seat.
  void seatFirstAtGate(engine::SceneNode& group);

  int cloudIndex = 0;
  bool allIn = false;
};

}  // namespace skyfist
