#pragma once
// Physics for game code: the components, the ray and overlap queries and the global settings.
//
//   Collider.h             colliders (box, sphere, capsule, mesh quad/plane), Collision, Bounds
//   Rigidbody.h            rigid bodies: kinematic and gravity switches, mass, drag, addForce
//   CharacterController.h  move by a displacement with sweep and slide
//   PhysicsWorld.h         the engine system behind it all; the contact rules are written there
//
// Queries see every transform change made since the last step: the world syncs moved colliders
// first (cheap when nothing moved).

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math/Ray.h"
#include "engine/math/Vec.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

/// A set of the 32 layers: bit i stands for layer i.
using LayerMask = std::uint32_t;

inline constexpr int kIgnoreRaycastLayer = 2;                                     ///< skipped by default rays
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;                              ///< every layer
inline constexpr LayerMask kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);  ///< all but ignore-raycast
inline constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

/// The bit of one layer (0..31).
constexpr LayerMask layerBit(int layer) { return 1u << (static_cast<unsigned>(layer) & 31u); }

/// How a query treats trigger colliders.
enum class QueryTriggerInteraction : std::uint8_t {
  UseGlobal,  ///< as Physics::queriesHitTriggers says
  Ignore,     ///< never hits triggers
  Collide,    ///< hits triggers
};

/// The nearest hit of a ray.
struct RaycastHit {
  Vec3 point{};               ///< where the ray met the surface
  Vec3 normal{};              ///< unit surface normal there, facing the ray's origin side
  SceneNode* node = nullptr;  ///< the hit collider's node
  Collider* collider = nullptr;
  float distance = 0;            ///< from the ray's origin to point
  Vec2 textureCoord{};           ///< u, v in 0..1 on mesh colliders; (0, 0) on other shapes
  Rigidbody* rigidbody() const;  ///< the hit collider's rigid body, or null
};

class Physics {
 public:
  static inline Vec3 gravity{0.0f, -9.81f, 0.0f};  ///< world gravity, read at every step
  static inline bool queriesHitTriggers = true;    ///< what UseGlobal means for queries

  /// Casts a ray (the direction need not be unit length); true when it hits something within
  /// maxDistance on the layers of `mask`.
  static bool raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfiniteDistance,
                      LayerMask mask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// As above, and writes the nearest hit to `hit` (untouched on a miss).
  static bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfiniteDistance,
                      LayerMask mask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// Casts along a ray.
  static bool raycast(const Ray& ray, float maxDistance = kInfiniteDistance, LayerMask mask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// Casts along a ray and writes the nearest hit.
  static bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfiniteDistance,
                      LayerMask mask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// Colliders touching or inside a sphere, ordered by ObjectId.
  static std::vector<Collider*> overlapSphere(Vec3 center, float radius, LayerMask mask = kAllLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  /// Pushes moved node transforms into the world now (queries and steps do this themselves).
  static void syncTransforms();
};

/// Registers the physics components with the type registry (idempotent).
void registerPhysicsComponents();

}  // namespace engine
