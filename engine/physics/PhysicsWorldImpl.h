#pragma once
// Private to the physics world's files: the Bullet adapter's conversions and helpers, the world's
// record of one collider (Proxy), contact tracking's pieces, and PhysicsWorld::Impl with the
// dispatcher and pair filter it installs. Included by PhysicsWorld*.cpp only.
//
// Contacts are tracked per manifold: the dispatcher tells us when Bullet creates or releases one,
// and the near callback which ones the narrowphase refreshed this step. Only those can change
// state, so a step over thousands of sleeping bodies costs nothing per resting pair.

#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/loop/Time.h"
#include "engine/math/Trig.h"

namespace engine {

// --- 1. conversions and helpers ------------------------------------------------------------------

namespace physics_detail {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat toQuat(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

inline Vec3 absVec(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
inline float maxComponent(Vec3 v) { return std::max(v.x, std::max(v.y, v.z)); }

/// A node's world pose as the world last saw it.
struct Pose {
  Vec3 position{};
  Quat rotation{};
  Vec3 scale{1, 1, 1};
  int layer = 0;
};
static_assert(sizeof(Pose) == 44, "Pose is compared bit by bit and must have no padding");

// Bit equality: cheaper than eleven float compares, and a NaN equals itself, so a broken pose is
// not "moved" on every sync.
inline bool same(const Pose& a, const Pose& b) { return std::memcmp(&a, &b, sizeof(Pose)) == 0; }
inline bool same(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }
inline bool same(Quat a, Quat b) { return std::memcmp(&a, &b, sizeof(Quat)) == 0; }

// Root nodes are the common case; their world pose is their local one, read without a call.
inline Pose readPose(const SceneNode& n) {
  if (n.parent() == nullptr) return {n.localPosition(), n.localRotation(), n.localScale(), n.layer()};
  return {n.position(), n.rotation(), n.lossyScale(), n.layer()};
}

// Bullet rounds a box's edges by its margin; a small one keeps ray normals and contact points
// exact to within a few millimetres of an edge.
inline std::unique_ptr<btBoxShape> makeBox(Vec3 half) {
  auto box = std::make_unique<btBoxShape>(toBt(half));
  box->setMargin(std::min(btScalar(0.004), btScalar(0.25) * std::min(half.x, std::min(half.y, half.z))));
  return box;
}

enum class BodyKind : std::uint8_t { Static, Kinematic, Dynamic, Controller };

/// Routes the collision library's small blocks through a pool (PhysicsWorldMemory.cpp). Done
/// once, at the program's start; worlds call it again in case their file's statics came later.
void useBlockPoolForBullet();

constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);

}  // namespace physics_detail

// --- 2. Proxy ------------------------------------------------------------------------------------

namespace physics_detail {

struct Proxy {
  Collider* collider = nullptr;
  SceneNode* node = nullptr;
  ObjectId id = 0;
  BodyKind kind = BodyKind::Static;
  Rigidbody* body = nullptr;  // set when this collider carries its node's rigid body
  bool trigger = false;
  bool needsBuild = true;
  bool reported = false;  // a bad size or transform was logged; quiet until it is fixed
  bool inWorld = false;
  std::size_t index = kNoIndex;         // in Impl::proxies
  std::size_t dirtyIndex = kNoIndex;    // in Impl::dirty
  std::size_t dynamicIndex = kNoIndex;  // in Impl::dynamics
  std::size_t wokenIndex = kNoIndex;    // in Impl::wokenStatics
  Vec3 offset{};                        // collider centre, scaled, in the node's frame
  ShapeKind shapeKind = ShapeKind::Box;
  std::unique_ptr<btCollisionShape> shape;
  Vec2 flatSize{};  // quad / plane: signed side lengths in the world (mirrored nodes flip u or v)
  std::unique_ptr<btCollisionObject> object;
  // A dynamic body's velocity at the start and at the end of the last step it was awake in.
  Vec3 velocityBefore{}, velocityAfter{};
  // Velocity kept across a rebuild of a dynamic body.
  bool keepVelocity = false;
  btVector3 keptLinear{0, 0, 0}, keptAngular{0, 0, 0};
};

inline Proxy* proxyOf(const btCollisionObject* o) { return o ? static_cast<Proxy*>(o->getUserPointer()) : nullptr; }

inline std::uint64_t pairKey(ObjectId a, ObjectId b) {
  const auto lo = static_cast<std::uint32_t>(std::min(a, b)), hi = static_cast<std::uint32_t>(std::max(a, b));
  return (static_cast<std::uint64_t>(lo) << 32) | hi;
}

/// A pair that touches keeps touching while its closest point stays within this gap: a body at
/// rest lets the solver open and close a hair's gap step after step, which must not read as
/// leaving and landing again. Well inside the gap up to which Bullet keeps a manifold's points.
constexpr btScalar kKeepTouchingGap = 0.01f;

/// Whether the pair touches: a point at distance <= 0 makes a touch, and one within
/// kKeepTouchingGap keeps one that was already there.
inline bool touching(const btPersistentManifold& m, bool wasTouching) {
  const btScalar gap = wasTouching ? kKeepTouchingGap : btScalar(0);
  for (int i = 0; i < m.getNumContacts(); ++i)
    if (m.getContactPoint(i).getDistance() <= gap) return true;
  return false;
}

/// An allocator that keeps freed single nodes and hands them out again: the manifold map gains
/// and loses an entry whenever a pair starts or stops overlapping, and a steady frame must not
/// reach the heap for it. Kept per thread; the spare nodes live as long as the thread.
template <class T>
struct NodeRecycler {
  using value_type = T;
  NodeRecycler() = default;
  template <class U>
  NodeRecycler(const NodeRecycler<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n == 1 && kRecycled && spare()) {
      void* node = spare();
      spare() = *static_cast<void**>(node);
      return static_cast<T*>(node);
    }
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n == 1 && kRecycled) {
      *reinterpret_cast<void**>(p) = spare();
      spare() = p;
      return;
    }
    ::operator delete(p);
  }
  template <class U>
  bool operator==(const NodeRecycler<U>&) const noexcept {
    return true;
  }

 private:
  static constexpr bool kRecycled = sizeof(T) >= sizeof(void*) && alignof(T) <= alignof(std::max_align_t);
  static void*& spare() {
    thread_local void* head = nullptr;
    return head;
  }
};

/// One contact event, gathered after the step and sent after all are gathered.
struct ContactEvent {
  std::uint64_t key = 0;
  bool enter = false;
  bool trigger = false;
  Ref<Collider> low, high;  // low has the lower ObjectId
  Vec3 point{};
  Vec3 normalOnLow{};  // from high towards low
  Vec3 velocityLow{}, velocityHigh{};
  int contacts = 0;
};

/// A pair that was touching when its manifold went away (a rebuild, a departure, separation).
/// It ends at the next examination unless the pair touches again by then.
struct CarriedPair {
  std::uint64_t key;
  bool trigger;
  Ref<Collider> low, high;
  bool matched = false;
};

}  // namespace physics_detail

using namespace physics_detail;

// --- 3. contact tracking -------------------------------------------------------------------------

struct PhysicsWorld::Impl {
  // Bullet's pieces, in construction order (destroyed in reverse).
  struct Dispatcher;
  struct PairFilter;
  std::unique_ptr<btDefaultCollisionConfiguration> configuration;
  std::unique_ptr<Dispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<PairFilter> pairFilter;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;

  PhysicsWorld* owner = nullptr;
  std::vector<std::unique_ptr<Proxy>> proxies;
  // What the sync reads, packed by proxy index so that the walk over every collider touches only
  // this array and the nodes.
  struct SyncEntry {
    const SceneNode* node;
    Pose pose;  // the node's pose when the collider was last built or moved
  };
  std::vector<SyncEntry> syncEntries;
  std::vector<Proxy*> dirty;           // waiting for (re)build; null = removed
  std::vector<Proxy*> dynamics;        // dynamic bodies (write-back)
  std::vector<Proxy*> wokenStatics;    // statics active for the next step only
  std::vector<Ref<Rigidbody>> forced;  // bodies holding forces for the next step
  std::uint64_t syncedEpoch = ~std::uint64_t{0};
  // The node move log is complete for this world when its clear count is the one this world
  // left it at; otherwise (first sync, another reader cleared it) every collider is compared.
  std::uint64_t moveLogClearsSeen = ~std::uint64_t{0};
  std::vector<const SceneNode*> subtreeScratch;
  int objectsInWorld = 0;  // Bullet objects added, static ones included
  Vec3 gravity = Physics::gravity;
  std::int64_t steps = 0;

  std::unordered_map<const btPersistentManifold*, bool, std::hash<const btPersistentManifold*>,
                     std::equal_to<const btPersistentManifold*>,
                     NodeRecycler<std::pair<const btPersistentManifold* const, bool>>>
      manifoldTouching;
  std::vector<btPersistentManifold*> refreshed;  // manifolds the narrowphase ran this step
  std::vector<CarriedPair> carried;
  int touchingCount = 0;
  bool tearingDown = false;
  std::vector<ContactEvent> events;
  // Kept between steps for their capacity: the batch being sent and the receivers' components.
  std::vector<ContactEvent> spareEvents;
  std::vector<Ref<SceneComponent>> spareReceivers;
  btAlignedObjectArray<btPersistentManifold*> scratchManifolds;

  /// Sets Bullet up with the dispatcher, pair filter and solver, and starts reading the move log.
  Impl();
  /// Takes every object out of Bullet and detaches the colliders, sending no contact events.
  ~Impl();

  // building and syncing
  /// The node pose the proxy was last built or moved with.
  Pose& synced(const Proxy& p) { return syncEntries[p.index].pose; }
  /// Lists the proxy for a rebuild at the next sync (once).
  void markDirty(Proxy& p);
  /// Marks every collider of the node for a rebuild (the body follows its first collider).
  void markNodeDirty(const SceneNode& node);
  /// Builds what is dirty, then brings the moved nodes' poses into Bullet (from the move log when it can be trusted).
  void sync();
  /// Applies the new pose of a moved node to the colliders of its whole subtree.
  void syncMoved(const SceneNode& moved);
  /// Puts the built object into the world: a static one in the broadphase only, a body or trigger in the world's list.
  void addObject(Proxy& p, int group);
  /// Rebuilds the proxy's shape and object from its collider, body and node; a broken collider is reported and left out.
  void build(Proxy& p);
  /// Makes the Bullet shape for the collider at this pose's scale; false with the reason in `problem`.
  bool makeShape(Proxy& p, const Pose& pose, std::string& problem);
  /// The Bullet transform of the proxy at a pose (a controller's capsule stays upright).
  btTransform transformOf(const Proxy& p, const Pose& pose) const;
  /// Moves the object to the node's new pose; a new scale (or an object out of the world) rebuilds it.
  void applyPose(Proxy& p, const Pose& now);
  /// Takes the object out of the world and frees it (the proxy stays).
  void removeFromWorld(Proxy& p);
  /// Takes the object out of Bullet, its pairs and manifolds with it.
  void removeObject(Proxy& p);
  /// Keeps a static object active for one step after it is built or moved, so its pairs are looked at once.
  void wakeStatic(Proxy& p);
  /// Warns once that physics ignores the collider, and why.
  void report(Proxy& p, const std::string& problem);
  /// Removes the proxy from the world and from every list.
  void destroyProxy(Proxy& p);
  /// The proxy that carries this body, or null.
  Proxy* bodyProxy(const Rigidbody& rb) const;
  /// The Bullet body of a Rigidbody in the world, or null.
  btRigidBody* rigidOf(const Rigidbody& rb) const;

  // stepping and contacts
  /// One fixed step: sync, settings, Bullet's step, write-back, then contact events.
  void step(float dt);
  /// Hands a changed gravity and the bodies' pending forces to Bullet before a step.
  void applyBodySettings();
  /// Writes the poses and velocities of the moving bodies back to their nodes.
  void writeBack();
  /// Turns the refreshed manifolds whose touching state changed into enter and exit events.
  void examineContacts();
  /// Sends the step's events to both nodes' components, exits before enters, in pair order.
  void sendEvents();
  /// Forgets a manifold Bullet frees; one still touching becomes an exit (not while tearing down).
  void manifoldReleased(const btPersistentManifold* m);
  /// The enter or exit event of a manifold's pair.
  ContactEvent makeEvent(const btPersistentManifold& m, bool enter) const;

  // queries
  /// The nearest hit of a ray within maxDistance on the layers of `mask` (triggers when hitTriggers); false when none.
  bool raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, LayerMask mask, bool hitTriggers);
  /// The texture coordinate at a point on a flat collider (quad or plane), zero for other shapes.
  Vec2 textureCoordAt(const Proxy& p, const btVector3& point) const;
  /// Moves a character controller, sliding along what it meets; returns the CollisionFlags bits.
  std::uint8_t move(CharacterController& cc, Vec3 motion);
};

// The dispatcher reports manifold creation and release, so contact state lives beside Bullet's.
struct PhysicsWorld::Impl::Dispatcher final : btCollisionDispatcher {
  Impl* impl;
  /// A dispatcher that reports to `owner`.
  Dispatcher(btCollisionConfiguration* config, Impl* owner) : btCollisionDispatcher(config), impl(owner) {}

  /// Makes a manifold and notes it as not yet touching.
  btPersistentManifold* getNewManifold(const btCollisionObject* a, const btCollisionObject* b) override {
    btPersistentManifold* m = btCollisionDispatcher::getNewManifold(a, b);
    impl->manifoldTouching[m] = false;
    return m;
  }
  /// Tells the world a manifold goes, then frees it.
  void releaseManifold(btPersistentManifold* m) override {
    impl->manifoldReleased(m);
    btCollisionDispatcher::releaseManifold(m);
  }

  /// Runs Bullet's narrowphase for the pair and notes which manifolds it refreshed.
  static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
    if (!pair.m_algorithm) return;
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!d.needsCollision(a, b)) return;
    Impl& impl = *static_cast<Dispatcher&>(d).impl;
    impl.scratchManifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(impl.scratchManifolds);
    for (int i = 0; i < impl.scratchManifolds.size(); ++i) impl.refreshed.push_back(impl.scratchManifolds[i]);
  }
};

// Which pairs the broadphase keeps: see "CONTACTS" in the header.
struct PhysicsWorld::Impl::PairFilter final : btOverlapFilterCallback {
  /// Keeps a pair unless both are on one node or both are static solids.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const Proxy* a = proxyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    const Proxy* b = proxyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return true;
    if (a->node == b->node) return false;
    return a->trigger || b->trigger || a->kind != BodyKind::Static || b->kind != BodyKind::Static;
  }
};

}  // namespace engine
