#pragma once
// Base of a walking character whose node carries a character controller. Once started it takes
// one step every frame: it turns its node towards its destination and walks it forward through
// the controller, until Stop(). There is no arrival test: it walks on past its destination.
//
// The heading is the horizontal direction from the node to the destination (a destination
// straight above or below, or on the node, keeps the current heading). The step lets go of the
// agent when the agent or its controller is destroyed.

#include <memory>

#include "ZevoTools/Update/UpdateTask.h"
#include "engine/core/Object.h"
#include "engine/math/Vec.h"
#include "engine/physics/CharacterController.h"
#include "engine/scene/SceneComponent.h"

namespace ZevoTools::Move {

class CharacterAgent : public engine::SceneComponent {
 public:
  /// Disposes of the agent's update task, if it has one.
  ~CharacterAgent() override;

  float speed = 0;        ///< walking speed, units per second
  float RotateSpeed = 0;  ///< turning rate per second (a lerp share)
  bool isStopped = true;  ///< for subclasses; the agent does not read it

  void start() override;      ///< takes the controller and starts the step
  void onDestroy() override;  ///< ends the step

  /// Sets the destination (a world position) and (re)starts the step: one step runs per frame.
  void SetDestination(engine::Vec3 pos);
  /// Ends the step; the agent stands still until SetDestination. Before start it does nothing.
  void Stop();

  engine::Vec3 destination() const { return target_; }  ///< the destination
  /// The task running the step, or null when stopped.
  const std::shared_ptr<Update::UpdateTask>& updateTask() const { return updateTask_; }

 protected:
  CharacterAgent() = default;

 private:
  void startStep();
  void step();

  engine::Ref<engine::CharacterController> character_;
  engine::Vec3 target_;
  std::shared_ptr<Update::UpdateTask> updateTask_;
};

}  // namespace ZevoTools::Move
