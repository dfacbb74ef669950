/*
 * Walks a node through a per-frame task. start() and SetDestination() both go through startStep(),
 * which replaces the task held in updateTask_. Stop(), onDestroy() and the destructor dispose of
 * it.
 */
#include "ZevoTools/Move/CharacterAgent.h"

#include "ZevoTools/Update/RegisterUpdate.h"
#include "engine/loop/Time.h"
#include "engine/math/Quat.h"
#include "engine/scene/SceneNode.h"

namespace ZevoTools::Move {

CharacterAgent::~CharacterAgent() {
  if (updateTask_) updateTask_->Dispose();
}

void CharacterAgent::start() {
  character_ = getComponent<engine::CharacterController>();
  startStep();
}

void CharacterAgent::onDestroy() { Stop(); }

void CharacterAgent::SetDestination(engine::Vec3 pos) {
  target_ = pos;
  startStep();
}

void CharacterAgent::Stop() {
  if (!updateTask_) return;
  updateTask_->Dispose();
  updateTask_ = nullptr;
}

void CharacterAgent::startStep() {
  Stop();  // one step per frame: a running step is replaced
  // The task holds a Ref, not a raw pointer, so a destroyed agent reads as null and step() is
  // skipped.
  engine::Ref<CharacterAgent> self(this);
  updateTask_ = Update::RegisterUpdate::UpdateWhile(
      [self] {
        if (CharacterAgent* agent = self.tryGet()) agent->step();
      },
      [] { return true; }, {}, this);
}

void CharacterAgent::step() {
  if (!character_.assigned()) character_ = getComponent<engine::CharacterController>();  // set before start
  engine::CharacterController* controller = character_.tryGet();
  if (controller == nullptr) {
    Stop();  // no controller (or it was destroyed): nothing to walk with
    return;
  }
  engine::SceneNode& n = node();
  const float dt = engine::Time::deltaTime();
  engine::Vec3 heading = target_ - n.position();
  heading.y = 0;
  // Within about 1e-6 units horizontally there is no usable direction. At RotateSpeed 5 and a 0.02
  // s frame the lerp share is 0.1.
  if (heading.sqrMagnitude() > 1e-12f)
    n.setRotation(engine::Quat::lerp(n.rotation(), engine::Quat::lookRotation(heading), RotateSpeed * dt));
  // Uses the facing just updated, so the path bends while the node is still turning.
  controller->move(n.forward() * speed * dt);
}

}  // namespace ZevoTools::Move
