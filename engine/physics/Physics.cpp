/*
 * Forwards the static physics calls of game code to the running engine's PhysicsWorld, looked up
 * anew on each call, so no world pointer is cached here. The Ray overloads unpack the ray and join
 * the origin and direction ones, which differ only in handing on a hit address or null. A first
 * query can therefore create the world. A separate function registers the component types.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Reflection.h"

namespace engine {

// The null check covers a RaycastHit that was never filled, such as one passed to a ray that
// missed.
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
  // Null in the hit slot asks for the yes or no answer alone.
  return PhysicsWorld::get().raycast(origin, direction, nullptr, maxDistance, mask, triggers);
}

bool Physics::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
  return PhysicsWorld::get().raycast(origin, direction, &hit, maxDistance, mask, triggers);
}

bool Physics::raycast(const Ray& ray, float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
  return raycast(ray.origin, ray.direction, maxDistance, mask, triggers);
}

bool Physics::raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
  return raycast(ray.origin, ray.direction, hit, maxDistance, mask, triggers);
}

std::vector<Collider*> Physics::overlapSphere(Vec3 center, float radius, LayerMask mask,
                                              QueryTriggerInteraction triggers) {
  return PhysicsWorld::get().overlapSphere(center, radius, mask, triggers);
}

void Physics::syncTransforms() { PhysicsWorld::get().syncTransforms(); }

void registerPhysicsComponents() {
  TypeRegistry::add<BoxCollider>("BoxCollider");
  TypeRegistry::add<SphereCollider>("SphereCollider");
  TypeRegistry::add<CapsuleCollider>("CapsuleCollider");
  TypeRegistry::add<MeshCollider>("MeshCollider");
  TypeRegistry::add<PlaneCollider>("PlaneCollider");
  TypeRegistry::add<Rigidbody>("Rigidbody");
  TypeRegistry::add<CharacterController>("CharacterController");
}

}  // namespace engine
