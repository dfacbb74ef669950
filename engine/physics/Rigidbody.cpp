/*
 * Keeps a body's settings and passes changes on to the physics world, which does the simulating. A
 * setter stores a new value and then calls changed(), which reaches the world only while the body
 * is registered: from onEnable until onDisable or onDestroy. Forces are summed here per mode until
 * the world takes them, while velocities and the sleep state are asked of the world directly.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Reflection.h"

namespace engine {

Rigidbody::~Rigidbody() {
  // Once onDisable or onDestroy has run, registered_ is false and the world is not told a second
  // time.
  if (world_ && registered_) world_->bodyRemoved(*this);
}

void Rigidbody::changed() {
  if (registered_ && world_) world_->bodyChanged(*this);
}

void Rigidbody::setMass(float mass) {
  // Written as !(mass > 0) so that NaN fails too; infinity needs the second test.
  if (!(mass > 0) || !std::isfinite(mass)) {
    log::warning("The rigid body of '" + node().name() + "' was given a mass that is not positive; it is taken as 1");
    mass = 1;
  }
  if (mass_ == mass) return;
  mass_ = mass;
  changed();
}

void Rigidbody::setIsKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  changed();
}

void Rigidbody::setUseGravity(bool use) {
  if (useGravity_ == use) return;
  useGravity_ = use;
  changed();
}

void Rigidbody::setDrag(float drag) {
  // NaN equals nothing, so the equality test alone would let it through to be stored.
  if (drag_ == drag || !std::isfinite(drag)) return;
  drag_ = drag;
  changed();
}

void Rigidbody::setAngularDrag(float drag) {
  if (angularDrag_ == drag || !std::isfinite(drag)) return;
  angularDrag_ = drag;
  changed();
}

void Rigidbody::setFreezeRotation(bool freeze) {
  if (freezeRotation_ == freeze) return;
  freezeRotation_ = freeze;
  changed();
}

Vec3 Rigidbody::velocity() const { return world_ ? world_->velocity(*this) : Vec3{}; }

void Rigidbody::setVelocity(Vec3 v) {
  if (!math::finite(v)) return;
  if (Engine::tryCurrent()) PhysicsWorld::get().setVelocity(*this, v);
}

Vec3 Rigidbody::angularVelocity() const { return world_ ? world_->angularVelocity(*this) : Vec3{}; }

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
  if (!math::finite(force) || isKinematic_) return;
  switch (mode) {
    case ForceMode::Force: pendingForce_ += force; break;
    case ForceMode::Acceleration: pendingAcceleration_ += force; break;
    case ForceMode::Impulse: pendingImpulse_ += force; break;
    case ForceMode::VelocityChange: pendingVelocityChange_ += force; break;
  }
  // Only the first force of a batch notifies the world; later ones just add to the sums.
  if (hasPending_) return;
  hasPending_ = true;
  if (Engine::tryCurrent()) PhysicsWorld::get().forcesAdded(*this);
}

bool Rigidbody::isSleeping() const { return world_ && world_->isSleeping(*this); }

void Rigidbody::wakeUp() {
  if (world_) world_->wakeUp(*this);
}

void Rigidbody::onEnable() {
  registered_ = true;
  if (Engine::tryCurrent()) PhysicsWorld::get().bodyChanged(*this);
}

void Rigidbody::onDisable() {
  registered_ = false;
  if (world_) world_->bodyRemoved(*this);
}

void Rigidbody::onDestroy() {
  registered_ = false;
  if (world_) world_->bodyRemoved(*this);
}

void Rigidbody::onValidate() { changed(); }

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
  t.field("mass", &Rigidbody::mass_)
      .field("isKinematic", &Rigidbody::isKinematic_)
      .field("useGravity", &Rigidbody::useGravity_)
      .field("drag", &Rigidbody::drag_)
      .field("angularDrag", &Rigidbody::angularDrag_)
      .field("freezeRotation", &Rigidbody::freezeRotation_);
}

}  // namespace engine
