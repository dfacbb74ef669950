#pragma once
// Moves the node along its forward direction, once told to, until it comes within 0.1 of
// `target`; then invokes `EndEvent`.

#include "engine/math/Vec.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"
#include "engine/scene/WiredEvent.h"

namespace ZevoTools::EventSystem {

class MoveEvent : public engine::SceneComponent {
 public:
  /// How close to `target` counts as arrived.
  static constexpr float kArriveDistance = 0.1f;

  float distance = 100;
  engine::Vec3 target;  ///< a world position
  bool isForward = false;
  float speed = 1;
  engine::WiredEvent EndEvent;

  /// Starts the move when the component starts.
  void start() override { Start(); }
  /// With `isForward`, `target` becomes the point `distance` ahead of the node; else it stays.
  void Start();
  /// Sets the node moving.
  void Move() { canMove = true; }
  /// Whether the target is taken from the node's forward direction.
  bool Forward() const { return isForward; }
  /// While moving: a step of speed x frame time forward; stops and invokes EndEvent on arrival.
  void update() override;
  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(engine::TypeBuilder<MoveEvent>& t);

 private:
  void arrive();

  bool canMove = false;
};

}  // namespace ZevoTools::EventSystem
