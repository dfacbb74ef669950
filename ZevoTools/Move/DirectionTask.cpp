/*
 * Eases one coordinate of a node towards CurrentData.pos on each Tick(). Within Tolerance, the
 * next queued target replaces CurrentData; with an empty queue the task leaves the frame list,
 * then runs its end callbacks. Dispose() leaves without running them.
 */
#include "ZevoTools/Move/DirectionTask.h"

#include <cmath>

#include "ZevoTools/Update/ZevoUpdate.h"
#include "engine/loop/Time.h"
#include "engine/math/MathOps.h"

namespace ZevoTools::Move {

namespace {
// An enum value cast from an integer may lie outside x, y and z, and must not index a vector.
bool validAxis(MoveDirection d) { return d == MoveDirection::x || d == MoveDirection::y || d == MoveDirection::z; }
}  // namespace

DirectionTask::DirectionTask(engine::SceneNode& from, MoveDirection direction, float pos, float speed, bool isPlus,
                             bool isLocal)
    : CurrentData(direction, pos), speed(speed), from_(from), isPlus_(isPlus), isLocal_(isLocal) {}

DirectionTask& DirectionTask::Join(float pos, MoveDirection moveDirection) {
  return Join(DirectionData(moveDirection, pos));
}

DirectionTask& DirectionTask::Join(DirectionData data) {
  queue_.enqueue(data);
  return *this;
}

DirectionTask& DirectionTask::AddSpeed(float value) {
  speed += value;
  return *this;
}

void DirectionTask::AddEndEvent(Callback callback) {
  if (callback) endEvent_.push_back(std::move(callback));
}

bool DirectionTask::RemoveEndEvent(const Callback& callback) {
  for (auto it = endEvent_.begin(); it != endEvent_.end(); ++it)
    if (*it == callback) {
      endEvent_.erase(it);
      return true;
    }
  return false;
}

void DirectionTask::Tick() {
  engine::SceneNode* node = from_.tryGet();
  if (node == nullptr) {
    leaveFrameList();
    return;
  }
  const MoveDirection axis = CurrentData.direction();
  const float target = CurrentData.pos;
  if (validAxis(axis)) {
    engine::Vec3 p = read(*node);
    const int i = static_cast<int>(axis);
    // With speed 5 and a 0.02 s frame the share is 0.1: from 0 towards 10 gives 1, then 1.9. The
    // clamp keeps a long frame from overshooting.
    p[i] = p[i] + (target - p[i]) * engine::math::clamp01(engine::Time::deltaTime() * speed);
    if (isLocal_) node->setLocalPosition(p);
    else node->setPosition(p);
  }
  // Read back after the write; an invalid axis counts as reached, so its target is skipped.
  const float distance = validAxis(axis) ? std::fabs(read(*node)[static_cast<int>(axis)] - target) : 0.0f;
  if (!(distance < Tolerance)) return;

  if (!queue_.empty()) {
    CurrentData = queue_.dequeue();
    // The offset is added when its turn comes, not at Join: from 2, an offset of 3 becomes 5.
    if (isPlus_ && validAxis(CurrentData.direction()))
      CurrentData.Add(read(*node)[static_cast<int>(CurrentData.direction())]);
    return;
  }
  leaveFrameList();
  // A copy: a callback may add or remove end callbacks while they run.
  const std::vector<Callback> callbacks = endEvent_;
  // endEvent_ itself keeps its callbacks after this run.
  for (const Callback& c : callbacks) c();
}

void DirectionTask::leaveFrameList() { Update::ZevoUpdate::Tasks.remove(*this); }

void DirectionTask::Dispose() { Update::ZevoUpdate::Remove(*this); }

}  // namespace ZevoTools::Move
