#pragma once
// The punch controller: turns a tap on the floor into a punch of the nearer idle hand, steps both
// hands each frame by their state, and sends a hand home when it has hit something.

#include <cstdint>

#include "engine/math/Vec.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"

namespace skyfist {

class PounchManager : public engine::SceneComponent {
 public:
  enum class HandState { idle = 0, moving = 1, returning = 2 };

  static inline engine::Ref<PounchManager> instance;  ///< set in start

  engine::Ref<engine::SceneNode> rightHand;
  engine::Ref<engine::SceneNode> leftHand;
  std::uint32_t floor = 0;  ///< layer mask a tap ray may hit
  float pounchSpeed = 3;    ///< units per second
  float idleHeight = 0.3f;  ///< bobbing amplitude and punch height offsets
  float idleSpeed = 2;      ///< bobbing angular speed, radians per second of game time
  float range = 10;         ///< maximum distance from this node to an accepted tap point

  void start() override;
  void update() override;
  void onDrawGizmos(engine::Gizmos& gizmos) override;
  /// Turns the current pointer position into a punch.
  void Punch();
  /// Sends that hand home (called by Hand 0.1 s after a contact).
  void Hit(bool isRight);

  HandState state(bool right) const { return right ? rightState : leftState; }

  static void describe(engine::TypeBuilder<PounchManager>& t);

 private:
  void stepHand(bool right);

  HandState leftState = HandState::idle, rightState = HandState::idle;
  bool rightGoingUp = false, leftGoingUp = false;
  engine::Vec3 rightUp{}, leftUp{};
  engine::Vec3 rightTarget{}, leftTarget{};
  engine::Vec3 rightStart{}, leftStart{};
  float goDownDist = 0;
  float shakeTime = 0;
};

}  // namespace skyfist
