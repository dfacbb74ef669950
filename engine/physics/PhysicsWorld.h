#pragma once
// The physics world: an engine system that keeps the colliders of the running engine in a
// collision world, steps it once per fixed step (after the fixed hooks) and sends contact hooks.
// Reach it with Engine::current().system<PhysicsWorld>() (PhysicsWorld::get()); game code
// normally uses the Physics facade and the components instead.
//
// ONE STEP (fixedStep):
//   1. Sync: colliders added or changed since the last sync are (re)built; then the colliders on
//      the nodes moved since the last sync (SceneNode's move log; a moved node moves its
//      subtree) have their node pose compared with the pose they were last synced at, and the
//      changed ones are updated. When the log cannot be trusted (the first sync, or another
//      world cleared it) and some node moved (SceneNode::transformEpoch), every collider is
//      compared instead. Static colliders live in the broadphase only, so Bullet's own per-step
//      walks skip them. Queries run the sync too.
//   2. Rigid-body settings and pending forces are applied; the world is stepped by dt.
//   3. Awake dynamic bodies write their pose back to their nodes.
//   4. Contacts are diffed and the hooks sent (below).
//
// CONTACTS
//   - A pair of colliders touches when some contact point between them is at distance <= 0.
//   - A pair is considered when either side is a trigger or either side has a rigid body or is a
//     character controller; two plain static colliders never meet. Colliders on one node never meet.
//   - A pair with a trigger on either side sends onTriggerEnter / onTriggerExit, other pairs
//     onCollisionEnter / onCollisionExit. Each hook goes to the active and enabled components of
//     both nodes: first the node of the collider with the lower ObjectId, then the other one.
//   - All exits of a step are sent before all enters; within each group, pairs go in ascending
//     order of (lower ObjectId, higher ObjectId). Events are gathered first and sent after, so hooks
//     may move, add, deactivate or destroy anything.
//   - A collider that is disabled, deactivated or destroyed leaves the world at once (rays stop
//     hitting it). Its contacts end at the next step: the exit hooks are sent then to both sides'
//     active components, as long as the departed collider still exists. A destroyed collider no
//     longer exists, so its contacts end without exit hooks (no hook is ever handed a destroyed
//     collider). A collider that leaves and returns before the next step keeps its contacts.
//   - Changing a collider's shape, trigger flag or body type rebuilds it without ending contacts
//     that still touch after the next step.
//   - Every event sends each hook at most once per step; enter and exit alternate per pair.
//
// Bullet is used behind this header only; no Bullet type appears in a public header.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/loop/Engine.h"
#include "engine/physics/Physics.h"

namespace engine {

class PhysicsWorld final : public EngineSystem {
 public:
  /// An empty world (the engine makes one on first use).
  PhysicsWorld();
  /// Frees the physics world's bodies and shapes.
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The world of the running engine, created on first use.
  static PhysicsWorld& get();
  /// The world of the running engine if it has one, else null (never creates one).
  static PhysicsWorld* find();

  // --- the engine's calls ---------------------------------------------------------------------
  void fixedStep(float dt) override;  ///< one physics step (see above)

  // --- queries (the Physics facade calls these) -----------------------------------------------
  /// Nearest hit within maxDistance; false on a miss (hit untouched).
  bool raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, LayerMask mask,
               QueryTriggerInteraction triggers);
  /// Colliders touching a sphere, by ascending ObjectId.
  std::vector<Collider*> overlapSphere(Vec3 center, float radius, LayerMask mask, QueryTriggerInteraction triggers);
  /// Brings the world up to date with the scene (builds and moves colliders).
  void syncTransforms();

  // --- what the components call ---------------------------------------------------------------
  void addCollider(Collider& c);          ///< joins the world (built at the next sync)
  void removeCollider(Collider& c);       ///< leaves the world now
  void colliderChanged(Collider& c);      ///< rebuilt at the next sync
  void bodyChanged(Rigidbody& body);      ///< the node's body is updated at the next sync
  void bodyRemoved(Rigidbody& body);      ///< the node's collider turns static
  Bounds bounds(const Collider& c);       ///< the world box of a collider
  bool inWorld(const Collider& c) const;  ///< built and part of the world
  /// The body's linear velocity; zero for a kinematic body or one not in the world.
  Vec3 velocity(const Rigidbody& body);
  /// Sets a dynamic body's linear velocity and wakes it.
  void setVelocity(Rigidbody& body, Vec3 v);
  /// The body's angular velocity; zero for a kinematic body or one not in the world.
  Vec3 angularVelocity(const Rigidbody& body);
  /// Whether a dynamic body has gone to sleep.
  bool isSleeping(const Rigidbody& body);
  /// Wakes the body so the next step moves it.
  void wakeUp(Rigidbody& body);
  void forcesAdded(Rigidbody& body);  ///< the body holds forces for the next step
  /// Moves a character controller by `motion`, sliding along what it meets; returns CollisionFlags bits.
  std::uint8_t moveController(CharacterController& controller, Vec3 motion);

  // --- inspection (tests, benchmarks, tools) --------------------------------------------------
  int colliderCount() const;       ///< registered colliders
  int touchingPairCount() const;   ///< pairs touching after the last step
  std::int64_t stepCount() const;  ///< steps so far

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
