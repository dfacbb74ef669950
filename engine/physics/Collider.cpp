/*
 * Keeps a collider's registration with the physics world in step with its life and its fields.
 * Enabling it hands it to the world; from then on world_ is the link through which changes,
 * queries and removal pass. While world_ is null, setters only store their value and the removal
 * hooks do nothing. Setters store before calling shapeChanged(), and shapeSpec() is built afresh
 * from the fields on each call.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Reflection.h"

namespace engine {

// --- Collider ------------------------------------------------------------------------------------

Collider::~Collider() {
  // Normally gone already (onDisable); a collider freed without its hooks must not stay listed.
  if (world_) world_->removeCollider(*this);
}

void Collider::setIsTrigger(bool trigger) {
  // Setting the same value again asks for no rebuild.
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  shapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const { return node().getComponent<Rigidbody>(); }

Bounds Collider::bounds() const {
  if (world_) return world_->bounds(*this);
  return {node().position(), {}};
}

// A set world_ only means registered. The world decides whether the collider really takes part,
// after transforms are synced so the answer fits the current poses.
bool Collider::inWorld() const {
  if (!world_) return false;
  world_->syncTransforms();
  return world_->inWorld(*this);
}

void Collider::shapeChanged() {
  if (world_) world_->colliderChanged(*this);
}

void Collider::onEnable() {
  // Without a running engine nothing is registered here.
  if (Engine::tryCurrent()) PhysicsWorld::get().addCollider(*this);
}

void Collider::onDisable() {
  if (world_) world_->removeCollider(*this);
}

void Collider::onDestroy() {
  if (world_) world_->removeCollider(*this);
}

// The hook is not told which field changed, so it reports a change every time.
void Collider::onValidate() { shapeChanged(); }

void Collider::describe(TypeBuilder<Collider>& t) { t.field("isTrigger", &Collider::isTrigger_); }

// --- the shapes ----------------------------------------------------------------------------------

void BoxCollider::setCenter(Vec3 c) {
  center_ = c;
  shapeChanged();
}
void BoxCollider::setSize(Vec3 s) {
  size_ = s;
  shapeChanged();
}
ShapeSpec BoxCollider::shapeSpec() const { return {ShapeKind::Box, center_, size_, 1}; }
void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
  // Describing the base first brings in isTrigger along with the box's own fields.
  t.base<Collider>().field("center", &BoxCollider::center_).field("size", &BoxCollider::size_);
}

void SphereCollider::setCenter(Vec3 c) {
  center_ = c;
  shapeChanged();
}
void SphereCollider::setRadius(float r) {
  radius_ = r;
  shapeChanged();
}
ShapeSpec SphereCollider::shapeSpec() const { return {ShapeKind::Sphere, center_, {radius_, radius_, radius_}, 1}; }
void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
  t.base<Collider>().field("center", &SphereCollider::center_).field("radius", &SphereCollider::radius_);
}

void CapsuleCollider::setCenter(Vec3 c) {
  center_ = c;
  shapeChanged();
}
void CapsuleCollider::setRadius(float r) {
  radius_ = r;
  shapeChanged();
}
void CapsuleCollider::setHeight(float h) {
  height_ = h;
  shapeChanged();
}
// Stores the axis unchecked; a value outside 0..2 passes into shapeSpec() as it is.
void CapsuleCollider::setDirection(int axis) {
  direction_ = axis;
  shapeChanged();
}
ShapeSpec CapsuleCollider::shapeSpec() const {
  return {ShapeKind::Capsule, center_, {radius_, height_, 0}, direction_};
}
void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
  t.base<Collider>()
      .field("center", &CapsuleCollider::center_)
      .field("radius", &CapsuleCollider::radius_)
      .field("height", &CapsuleCollider::height_)
      .field("direction", &CapsuleCollider::direction_);
}

void MeshCollider::setMesh(FlatMesh m) {
  mesh_ = m;
  shapeChanged();
}
void MeshCollider::setSize(Vec2 s) {
  size_ = s;
  shapeChanged();
}
void MeshCollider::setCenter(Vec3 c) {
  center_ = c;
  shapeChanged();
}
ShapeSpec MeshCollider::shapeSpec() const {
  // The two side lengths travel in x and y for both kinds, although a Plane lies in XZ: the
  // PlaneCollider preset yields {10, 10, 0}.
  return {mesh_ == FlatMesh::Quad ? ShapeKind::Quad : ShapeKind::Plane, center_, {size_.x, size_.y, 0}, 1};
}
void MeshCollider::describe(TypeBuilder<MeshCollider>& t) {
  t.base<Collider>()
      .field("mesh", &MeshCollider::mesh_)
      .field("size", &MeshCollider::size_)
      .field("center", &MeshCollider::center_);
}

// Adds no fields; the preset differs only in the starting values its constructor sets.
void PlaneCollider::describe(TypeBuilder<PlaneCollider>& t) { t.base<MeshCollider>(); }

}  // namespace engine
