/*
 * Ties the capsule's settings to the physics world: setters store the value first, then report it
 * through shapeChanged(), and move() leaves the sweep to PhysicsWorld.
 */
#include "engine/physics/CharacterController.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Reflection.h"

namespace engine {

void CharacterController::setRadius(float r) {
  radius_ = r;
  shapeChanged();
}

void CharacterController::setHeight(float h) {
  height_ = h;
  shapeChanged();
}

void CharacterController::setCenter(Vec3 c) {
  center_ = c;
  shapeChanged();
}

std::uint8_t CharacterController::move(Vec3 motion) {
  if (Engine::tryCurrent()) return PhysicsWorld::get().moveController(*this, motion);
  // With no engine running there is no sweep: the node takes the whole motion, and the stored
  // flags and velocity stay as they were.
  node().setPosition(node().position() + motion);
  return kCollidedNone;
}

// Axis 1 keeps the capsule upright.
ShapeSpec CharacterController::shapeSpec() const { return {ShapeKind::Capsule, center_, {radius_, height_, 0}, 1}; }

void CharacterController::describe(TypeBuilder<CharacterController>& t) {
  // A controller is never a trigger, so the base's field is left out.
  t.field("radius", &CharacterController::radius_)
      .field("height", &CharacterController::height_)
      .field("center", &CharacterController::center_)
      .field("slopeLimit", &CharacterController::slopeLimit)
      .field("stepOffset", &CharacterController::stepOffset);
}

}  // namespace engine
