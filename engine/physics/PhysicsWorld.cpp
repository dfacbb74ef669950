// The Bullet adapter. Sections:
//   1. conversions and small helpers
//   2. Proxy: the world's record of one collider
//   3. contact tracking (dispatcher hooks, pair filter)
//   4. Impl: building, syncing, stepping, contacts, queries, the controller's move
//   5. PhysicsWorld: the public face
//
// Contacts are tracked per manifold: the dispatcher tells us when Bullet creates or releases one,
// and the near callback which ones the narrowphase refreshed this step. Only those can change
// state, so a step over thousands of sleeping bodies costs nothing per resting pair.

#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/math/Trig.h"
#include "engine/loop/Time.h"

namespace engine {

// --- 1. conversions and helpers ------------------------------------------------------------------

namespace {

btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quat toQuat(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }
Vec3 absVec(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float maxComponent(Vec3 v) { return std::max(v.x, std::max(v.y, v.z)); }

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
bool same(const Pose& a, const Pose& b) { return std::memcmp(&a, &b, sizeof(Pose)) == 0; }
bool same(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }
bool same(Quat a, Quat b) { return std::memcmp(&a, &b, sizeof(Quat)) == 0; }

// Root nodes are the common case; their world pose is their local one, read without a call.
Pose readPose(const SceneNode& n) {
  if (n.parent() == nullptr) return {n.localPosition(), n.localRotation(), n.localScale(), n.layer()};
  return {n.position(), n.rotation(), n.lossyScale(), n.layer()};
}

// Bullet rounds a box's edges by its margin; a small one keeps ray normals and contact points
// exact to within a few millimetres of an edge.
std::unique_ptr<btBoxShape> makeBox(Vec3 half) {
  auto box = std::make_unique<btBoxShape>(toBt(half));
  box->setMargin(std::min(btScalar(0.004), btScalar(0.25) * std::min(half.x, std::min(half.y, half.z))));
  return box;
}

enum class BodyKind : std::uint8_t { Static, Kinematic, Dynamic, Controller };

constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);

}  // namespace

// --- 2. Proxy ------------------------------------------------------------------------------------

namespace {

struct Proxy {
  Collider* collider = nullptr;
  SceneNode* node = nullptr;
  ObjectId id = 0;
  BodyKind kind = BodyKind::Static;
  Rigidbody* body = nullptr;  // set when this collider carries its node's rigid body
  bool trigger = false;
  bool needsBuild = true;
  bool reported = false;      // a bad size or transform was logged; quiet until it is fixed
  bool inWorld = false;
  std::size_t index = kNoIndex;         // in Impl::proxies
  std::size_t dirtyIndex = kNoIndex;    // in Impl::dirty
  std::size_t dynamicIndex = kNoIndex;  // in Impl::dynamics
  std::size_t wokenIndex = kNoIndex;    // in Impl::wokenStatics
  Vec3 offset{};  // collider centre, scaled, in the node's frame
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

Proxy* proxyOf(const btCollisionObject* o) { return o ? static_cast<Proxy*>(o->getUserPointer()) : nullptr; }

std::uint64_t pairKey(ObjectId a, ObjectId b) {
  const auto lo = static_cast<std::uint32_t>(std::min(a, b)), hi = static_cast<std::uint32_t>(std::max(a, b));
  return (static_cast<std::uint64_t>(lo) << 32) | hi;
}

bool touching(const btPersistentManifold& m) {
  for (int i = 0; i < m.getNumContacts(); ++i)
    if (m.getContactPoint(i).getDistance() <= 0) return true;
  return false;
}

/// One contact event, gathered after the step and sent after all are gathered.
struct ContactEvent {
  std::uint64_t key = 0;
  bool enter = false;
  bool trigger = false;
  Ref<Collider> low, high;   // low has the lower ObjectId
  Vec3 point{};
  Vec3 normalOnLow{};        // from high towards low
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

}  // namespace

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
  std::vector<Proxy*> dirty;          // waiting for (re)build; null = removed
  std::vector<Proxy*> dynamics;       // dynamic bodies (write-back)
  std::vector<Proxy*> wokenStatics;   // statics active for the next step only
  std::vector<Ref<Rigidbody>> forced; // bodies holding forces for the next step
  std::uint64_t syncedEpoch = ~std::uint64_t{0};
  // The node move log is complete for this world when its clear count is the one this world
  // left it at; otherwise (first sync, another reader cleared it) every collider is compared.
  std::uint64_t moveLogClearsSeen = ~std::uint64_t{0};
  std::vector<const SceneNode*> subtreeScratch;
  int objectsInWorld = 0;  // Bullet objects added, static ones included
  Vec3 gravity = Physics::gravity;
  std::int64_t steps = 0;

  std::unordered_map<const btPersistentManifold*, bool> manifoldTouching;
  std::vector<btPersistentManifold*> refreshed;  // manifolds the narrowphase ran this step
  std::vector<CarriedPair> carried;
  int touchingCount = 0;
  bool tearingDown = false;
  std::vector<ContactEvent> events;
  btAlignedObjectArray<btPersistentManifold*> scratchManifolds;

  Impl();
  ~Impl();

  // building and syncing
  Pose& synced(const Proxy& p) { return syncEntries[p.index].pose; }
  void markDirty(Proxy& p);
  void markNodeDirty(const SceneNode& node);
  void sync();
  void syncMoved(const SceneNode& moved);
  void addObject(Proxy& p, int group);
  void build(Proxy& p);
  bool makeShape(Proxy& p, const Pose& pose, std::string& problem);
  btTransform transformOf(const Proxy& p, const Pose& pose) const;
  void applyPose(Proxy& p, const Pose& now);
  void removeFromWorld(Proxy& p);
  void removeObject(Proxy& p);
  void wakeStatic(Proxy& p);
  void report(Proxy& p, const std::string& problem);
  void destroyProxy(Proxy& p);
  Proxy* bodyProxy(const Rigidbody& rb) const;
  btRigidBody* rigidOf(const Rigidbody& rb) const;

  // stepping and contacts
  void step(float dt);
  void applyBodySettings();
  void writeBack();
  void examineContacts();
  void sendEvents();
  void manifoldReleased(const btPersistentManifold* m);
  ContactEvent makeEvent(const btPersistentManifold& m, bool enter) const;

  // queries
  bool raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, LayerMask mask, bool hitTriggers);
  Vec2 textureCoordAt(const Proxy& p, const btVector3& point) const;
  std::uint8_t move(CharacterController& cc, Vec3 motion);
};

// The dispatcher reports manifold creation and release, so contact state lives beside Bullet's.
struct PhysicsWorld::Impl::Dispatcher final : btCollisionDispatcher {
  Impl* impl;
  Dispatcher(btCollisionConfiguration* config, Impl* owner) : btCollisionDispatcher(config), impl(owner) {}

  btPersistentManifold* getNewManifold(const btCollisionObject* a, const btCollisionObject* b) override {
    btPersistentManifold* m = btCollisionDispatcher::getNewManifold(a, b);
    impl->manifoldTouching[m] = false;
    return m;
  }
  void releaseManifold(btPersistentManifold* m) override {
    impl->manifoldReleased(m);
    btCollisionDispatcher::releaseManifold(m);
  }

  // Runs Bullet's narrowphase for the pair and notes which manifolds it refreshed.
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
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const Proxy* a = proxyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    const Proxy* b = proxyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return true;
    if (a->node == b->node) return false;
    return a->trigger || b->trigger || a->kind != BodyKind::Static || b->kind != BodyKind::Static;
  }
};

PhysicsWorld::Impl::Impl() {
  configuration = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher = std::make_unique<Dispatcher>(configuration.get(), this);
  dispatcher->setNearCallback(&Dispatcher::nearCallback);
  broadphase = std::make_unique<btDbvtBroadphase>();
  pairFilter = std::make_unique<PairFilter>();
  broadphase->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter.get());
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                    configuration.get());
  world->setGravity(toBt(gravity));
  // Static and sleeping objects keep their boxes; the sync updates the ones game code moves.
  world->setForceUpdateAllAabbs(false);
  SceneNode::addMoveReader();
}

PhysicsWorld::Impl::~Impl() {
  tearingDown = true;
  SceneNode::removeMoveReader();
  for (auto& p : proxies) {
    if (p->object && p->inWorld) removeObject(*p);
    if (p->collider) {
      p->collider->proxy_ = nullptr;
      p->collider->world_ = nullptr;
    }
  }
  for (auto& f : forced)
    if (Rigidbody* rb = f.tryGet()) rb->hasPending_ = false;
  proxies.clear();
  world.reset();
  solver.reset();
  pairFilter.reset();
  broadphase.reset();
  dispatcher.reset();
  configuration.reset();
}

// --- 4. Impl: building and syncing ---------------------------------------------------------------

void PhysicsWorld::Impl::markDirty(Proxy& p) {
  if (p.dirtyIndex != kNoIndex) return;
  p.needsBuild = true;
  p.dirtyIndex = dirty.size();
  dirty.push_back(&p);
}

// The node's rigid body moves with its first collider, so a change to either rebuilds them all.
void PhysicsWorld::Impl::markNodeDirty(const SceneNode& node) {
  for (const auto& c : node.components())
    if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->proxy_ && col->world_ == owner)
      markDirty(*static_cast<Proxy*>(col->proxy_));
}

void PhysicsWorld::Impl::sync() {
  if (!dirty.empty()) {
    // Index loop: building never adds to the list, but keep it robust anyway.
    for (std::size_t i = 0; i < dirty.size(); ++i) {
      Proxy* p = dirty[i];
      if (!p) continue;
      p->dirtyIndex = kNoIndex;
      build(*p);
    }
    dirty.clear();
  }
  const std::uint64_t epoch = SceneNode::transformEpoch();
  if (SceneNode::moveLogClears() == moveLogClearsSeen) {
    // The log lists every node moved since our last sync: the cost is what moved, not what
    // exists. Index loop: a log sink reached from applyPose must not invalidate the walk.
    const std::vector<SceneNode*>& moved = SceneNode::movedNodes();
    if (moved.empty()) {
      syncedEpoch = epoch;
      return;
    }
    for (std::size_t i = 0; i < moved.size(); ++i)
      if (const SceneNode* n = moved[i]; n && !n->isDestroyed()) syncMoved(*n);
  } else if (epoch != syncedEpoch) {
    const std::size_t n = syncEntries.size();
    for (std::size_t i = 0; i < n; ++i) {
      // The nodes lie all over the heap: ask for the ones a few steps ahead early.
      if (i + 8 < n) __builtin_prefetch(syncEntries[i + 8].node);
      const Pose now = readPose(*syncEntries[i].node);
      if (!same(now, syncEntries[i].pose)) applyPose(*proxies[i], now);
    }
  }
  syncedEpoch = epoch;
  SceneNode::clearMovedNodes();
  moveLogClearsSeen = SceneNode::moveLogClears();
}

// A moved node moves the colliders of its whole subtree.
void PhysicsWorld::Impl::syncMoved(const SceneNode& moved) {
  subtreeScratch.clear();
  subtreeScratch.push_back(&moved);
  while (!subtreeScratch.empty()) {
    const SceneNode* n = subtreeScratch.back();
    subtreeScratch.pop_back();
    for (const auto& c : n->components())
      if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->proxy_ && col->world_ == owner) {
        Proxy& p = *static_cast<Proxy*>(col->proxy_);
        if (p.needsBuild) continue;  // built from the node's pose at the next sync anyway
        const Pose now = readPose(*n);
        if (!same(now, synced(p))) applyPose(p, now);
      }
    for (const auto& ch : n->children()) subtreeScratch.push_back(ch.get());
  }
}

void PhysicsWorld::Impl::report(Proxy& p, const std::string& problem) {
  if (p.reported) return;
  p.reported = true;
  log::warning("Physics ignores a collider of '" + p.node->name() + "': " + problem);
}

btTransform PhysicsWorld::Impl::transformOf(const Proxy& p, const Pose& pose) const {
  // A controller's capsule stays upright whatever the node's rotation.
  if (p.kind == BodyKind::Controller) return btTransform(btQuaternion::getIdentity(), toBt(pose.position + p.offset));
  return btTransform(toBt(pose.rotation), toBt(pose.position + pose.rotation * p.offset));
}

bool PhysicsWorld::Impl::makeShape(Proxy& p, const Pose& pose, std::string& problem) {
  const ShapeSpec spec = p.collider->shapeSpec();
  const Vec3 s = absVec(pose.scale);
  p.shapeKind = spec.kind;
  if (!finite(spec.center) || !finite(spec.size)) {
    problem = "its size or centre is not finite";
    return false;
  }
  auto positive = [&](float v) {
    if (v > 0 && std::isfinite(v)) return true;
    problem = "its size is zero or negative";
    return false;
  };
  p.offset = spec.center * pose.scale;
  switch (spec.kind) {
    case ShapeKind::Box: {
      const Vec3 half = absVec(spec.size * pose.scale) * 0.5f;
      if (!positive(spec.size.x) || !positive(spec.size.y) || !positive(spec.size.z) || !positive(half.x) ||
          !positive(half.y) || !positive(half.z))
        return false;
      p.shape = makeBox(half);
      return true;
    }
    case ShapeKind::Sphere: {
      const float r = spec.size.x * maxComponent(s);
      if (!positive(spec.size.x) || !positive(r)) return false;
      p.shape = std::make_unique<btSphereShape>(r);
      return true;
    }
    case ShapeKind::Capsule: {
      if (spec.axis < 0 || spec.axis > 2) {
        problem = "its direction is not 0, 1 or 2";
        return false;
      }
      const int a = spec.axis, b = (a + 1) % 3, c = (a + 2) % 3;
      const float r = spec.size.x * std::max(s[b], s[c]);
      const float h = spec.size.y * s[a];
      if (!positive(spec.size.x) || !positive(spec.size.y) || !positive(r) || !positive(h)) return false;
      const float cylinder = std::max(0.0f, h - 2 * r);
      if (a == 0) p.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      else if (a == 1) p.shape = std::make_unique<btCapsuleShape>(r, cylinder);
      else p.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      return true;
    }
    case ShapeKind::Quad:
    case ShapeKind::Plane: {
      // A flat mesh blocks as a thin slab behind its face: solid enough for bodies resting on it,
      // and its face is exact for rays. Texture coordinates come from where the face is hit.
      const bool quad = spec.kind == ShapeKind::Quad;
      const float sx = spec.size.x * pose.scale.x;
      const float sy = spec.size.y * (quad ? pose.scale.y : pose.scale.z);
      if (!positive(spec.size.x) || !positive(spec.size.y) || !positive(std::fabs(sx)) || !positive(std::fabs(sy)))
        return false;
      const float thickness = std::clamp(0.1f * std::min(std::fabs(sx), std::fabs(sy)), 0.01f, 1.0f);
      const Vec3 half = quad ? Vec3{std::fabs(sx), std::fabs(sy), thickness} * 0.5f
                             : Vec3{std::fabs(sx), thickness, std::fabs(sy)} * 0.5f;
      p.offset += quad ? Vec3{0, 0, thickness * 0.5f} : Vec3{0, -thickness * 0.5f, 0};
      p.flatSize = {sx, sy};
      p.shape = makeBox(half);
      return true;
    }
  }
  problem = "its shape is unknown";
  return false;
}

Proxy* PhysicsWorld::Impl::bodyProxy(const Rigidbody& rb) const {
  for (const auto& c : rb.node().components())
    if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->proxy_ && col->world_ == owner) {
      auto* p = static_cast<Proxy*>(col->proxy_);
      if (p->body == &rb) return p;
    }
  return nullptr;
}

btRigidBody* PhysicsWorld::Impl::rigidOf(const Rigidbody& rb) const {
  Proxy* p = bodyProxy(rb);
  return p && p->inWorld ? btRigidBody::upcast(p->object.get()) : nullptr;
}

void PhysicsWorld::Impl::build(Proxy& p) {
  removeFromWorld(p);
  p.needsBuild = false;
  const Pose pose = readPose(*p.node);
  synced(p) = pose;
  p.trigger = p.collider->isTrigger();
  p.body = nullptr;
  p.kind = BodyKind::Static;

  if (dynamic_cast<CharacterController*>(p.collider)) {
    p.kind = BodyKind::Controller;
    p.trigger = false;
  } else if (Rigidbody* rb = p.node->getComponent<Rigidbody>(); rb && rb->registered_ && rb->world_ == owner) {
    // The body belongs to the node's first registered collider.
    Collider* primary = nullptr;
    for (const auto& c : p.node->components())
      if (auto* col = dynamic_cast<Collider*>(c.get());
          col && col->proxy_ && col->world_ == owner && !dynamic_cast<CharacterController*>(col)) {
        primary = col;
        break;
      }
    if (primary == p.collider) {
      p.body = rb;
      p.kind = rb->isKinematic() ? BodyKind::Kinematic : BodyKind::Dynamic;
    }
  }

  std::string problem;
  if (!finite(pose.position) || !finite(pose.rotation) || !finite(pose.scale)) {
    report(p, "its transform is not finite");
    return;
  }
  if (!makeShape(p, pose, problem)) {
    report(p, problem);
    return;
  }
  p.reported = false;

  const btTransform t = transformOf(p, pose);
  const int group = static_cast<int>(layerBit(pose.layer));
  int flags = p.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;

  if (p.kind == BodyKind::Static || p.kind == BodyKind::Controller) {
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(p.shape.get());
    obj->setWorldTransform(t);
    obj->setUserPointer(&p);
    if (p.kind == BodyKind::Static) {
      obj->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
    } else {
      obj->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
      obj->setActivationState(DISABLE_DEACTIVATION);
    }
    p.object = std::move(obj);
    addObject(p, group);
    if (p.kind == BodyKind::Static) wakeStatic(p);
    return;
  }

  Rigidbody& rb = *p.body;
  float mass = 0;
  btVector3 inertia(0, 0, 0);
  if (p.kind == BodyKind::Dynamic) {
    mass = rb.mass();
    if (!(mass > 0) || !std::isfinite(mass)) mass = 1;
    p.shape->calculateLocalInertia(mass, inertia);
  }
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, p.shape.get(), inertia);
  info.m_startWorldTransform = t;
  auto body = std::make_unique<btRigidBody>(info);
  body->setUserPointer(&p);
  if (p.kind == BodyKind::Kinematic) {
    body->setCollisionFlags(body->getCollisionFlags() | flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setActivationState(DISABLE_DEACTIVATION);
  } else {
    body->setCollisionFlags(body->getCollisionFlags() | flags);
    if (!rb.useGravity()) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Drag d removes the share 1 - e^(-d) of the velocity per second.
    body->setDamping(1 - std::exp(-std::max(0.0f, rb.drag())), 1 - std::exp(-std::max(0.0f, rb.angularDrag())));
    if (rb.freezeRotation()) body->setAngularFactor(0);
  }
  btRigidBody* b = body.get();
  p.object = std::move(body);
  addObject(p, group);
  if (p.kind == BodyKind::Dynamic) {
    if (!rb.useGravity()) b->setGravity(btVector3(0, 0, 0));
    if (p.keepVelocity) {
      b->setLinearVelocity(p.keptLinear);
      b->setAngularVelocity(p.keptAngular);
    }
    if (rb.setVelocityPending_) b->setLinearVelocity(toBt(rb.velocityToSet_));
    p.velocityBefore = p.velocityAfter = toVec(b->getLinearVelocity());
    b->activate(true);
    p.dynamicIndex = dynamics.size();
    dynamics.push_back(&p);
  }
  rb.setVelocityPending_ = false;
  p.keepVelocity = false;
}

void PhysicsWorld::Impl::addObject(Proxy& p, int group) {
  btCollisionObject* obj = p.object.get();
  if (p.kind == BodyKind::Static) {
    // A static collider lives in the broadphase only, like a collision object the world never
    // lists: Bullet's per-step walks over its object array (boxes, islands) then cost what can
    // move, not what exists. Rays, sweeps and contact tests find it through the broadphase.
    btVector3 lo, hi;
    obj->getCollisionShape()->getAabb(obj->getWorldTransform(), lo, hi);
    obj->setBroadphaseHandle(broadphase->createProxy(lo, hi, obj->getCollisionShape()->getShapeType(), obj, group,
                                                     -1, dispatcher.get()));
    obj->setIslandTag(-1);     // what the island manager gives static objects
    obj->setCompanionId(-2);
  } else if (btRigidBody* b = btRigidBody::upcast(obj)) {
    world->addRigidBody(b, group, -1);
  } else {
    world->addCollisionObject(obj, group, -1);
  }
  ++objectsInWorld;
  p.inWorld = true;
}

void PhysicsWorld::Impl::removeObject(Proxy& p) {
  btCollisionObject* obj = p.object.get();
  --objectsInWorld;
  if (obj->getWorldArrayIndex() >= 0) {  // listed by the world (not a static collider)
    world->removeCollisionObject(obj);  // releases its manifolds
    return;
  }
  // What removeCollisionObject does for the broadphase: its pairs (and manifolds) go first.
  if (btBroadphaseProxy* bp = obj->getBroadphaseHandle()) {
    broadphase->getOverlappingPairCache()->cleanProxyFromPairs(bp, dispatcher.get());
    broadphase->destroyProxy(bp, dispatcher.get());
    obj->setBroadphaseHandle(nullptr);
  }
}

void PhysicsWorld::Impl::wakeStatic(Proxy& p) {
  // A static object is active for one step after it is built or moved, so that its pairs are
  // looked at once; then it sleeps and costs nothing.
  p.object->setActivationState(ACTIVE_TAG);
  if (p.wokenIndex != kNoIndex) return;
  p.wokenIndex = wokenStatics.size();
  wokenStatics.push_back(&p);
}

void PhysicsWorld::Impl::removeFromWorld(Proxy& p) {
  if (p.wokenIndex != kNoIndex) {
    Proxy* last = wokenStatics.back();
    wokenStatics[p.wokenIndex] = last;
    last->wokenIndex = p.wokenIndex;
    wokenStatics.pop_back();
    p.wokenIndex = kNoIndex;
  }
  if (p.dynamicIndex != kNoIndex) {
    if (btRigidBody* b = btRigidBody::upcast(p.object.get())) {
      p.keepVelocity = true;
      p.keptLinear = b->getLinearVelocity();
      p.keptAngular = b->getAngularVelocity();
    }
    Proxy* last = dynamics.back();
    dynamics[p.dynamicIndex] = last;
    last->dynamicIndex = p.dynamicIndex;
    dynamics.pop_back();
    p.dynamicIndex = kNoIndex;
  }
  if (p.object && p.inWorld) removeObject(p);  // releases its manifolds
  p.inWorld = false;
  p.object.reset();
  p.shape.reset();
}

void PhysicsWorld::Impl::applyPose(Proxy& p, const Pose& now) {
  // A new scale changes the shape; an object out of the world may have become valid.
  if (!same(now.scale, synced(p).scale) || !p.inWorld) {
    if (p.reported && same(now.position, synced(p).position) && same(now.rotation, synced(p).rotation) &&
        same(now.scale, synced(p).scale)) {
      synced(p).layer = now.layer;  // still broken; a new layer changes nothing
      return;
    }
    build(p);
    return;
  }
  if (!finite(now.position) || !finite(now.rotation)) {
    removeFromWorld(p);
    synced(p) = now;
    report(p, "its transform is not finite");
    return;
  }
  if (now.layer != synced(p).layer) p.object->getBroadphaseHandle()->m_collisionFilterGroup = int(layerBit(now.layer));
  synced(p) = now;
  const btTransform t = transformOf(p, now);
  p.object->setWorldTransform(t);
  switch (p.kind) {
    case BodyKind::Dynamic: {
      // A teleport: the body keeps its velocity and wakes.
      btRigidBody* b = btRigidBody::upcast(p.object.get());
      b->setInterpolationWorldTransform(t);
      b->activate(true);
      break;
    }
    case BodyKind::Static: wakeStatic(p); break;
    case BodyKind::Kinematic:   // Bullet derives its velocity from the last step's pose
    case BodyKind::Controller: break;
  }
  world->updateSingleAabb(p.object.get());
}

void PhysicsWorld::Impl::destroyProxy(Proxy& p) {
  removeFromWorld(p);
  if (p.dirtyIndex != kNoIndex) dirty[p.dirtyIndex] = nullptr;
  const std::size_t i = p.index;
  if (i != proxies.size() - 1) {
    proxies[i] = std::move(proxies.back());
    proxies[i]->index = i;
    syncEntries[i] = syncEntries.back();
  }
  proxies.pop_back();  // frees p
  syncEntries.pop_back();
}

// --- 4. Impl: stepping and contacts --------------------------------------------------------------

void PhysicsWorld::Impl::applyBodySettings() {
  if (!(Physics::gravity == gravity) && finite(Physics::gravity)) {
    gravity = Physics::gravity;
    world->setGravity(toBt(gravity));
    for (Proxy* p : dynamics)
      if (p->body->useGravity()) {
        btRigidBody::upcast(p->object.get())->setGravity(toBt(gravity));
        p->object->activate();
      }
  }
  for (auto& ref : forced) {
    Rigidbody* rb = ref.tryGet();
    if (!rb || !rb->hasPending_) continue;
    Proxy* p = bodyProxy(*rb);
    if (p && p->kind == BodyKind::Dynamic && p->inWorld) {
      btRigidBody* b = btRigidBody::upcast(p->object.get());
      const float mass = b->getMass();
      b->applyCentralForce(toBt(rb->pendingForce_ + rb->pendingAcceleration_ * mass));
      b->setLinearVelocity(b->getLinearVelocity() + toBt(rb->pendingVelocityChange_ + rb->pendingImpulse_ / mass));
      b->activate(true);
    }
    rb->pendingForce_ = rb->pendingAcceleration_ = rb->pendingImpulse_ = rb->pendingVelocityChange_ = Vec3{};
    rb->hasPending_ = false;
  }
  forced.clear();
}

void PhysicsWorld::Impl::writeBack() {
  for (Proxy* p : dynamics) {
    btRigidBody* b = btRigidBody::upcast(p->object.get());
    if (!b->isActive()) continue;
    p->velocityBefore = p->velocityAfter;
    p->velocityAfter = toVec(b->getLinearVelocity());
    const btTransform& t = b->getWorldTransform();
    const Quat r = toQuat(t.getRotation());
    if (!finite(r) || !finite(toVec(t.getOrigin()))) continue;
    p->node->setRotation(r);
    p->node->setPosition(toVec(t.getOrigin()) - r * p->offset);
    synced(*p) = readPose(*p->node);
  }
}

void PhysicsWorld::Impl::step(float dt) {
  sync();
  applyBodySettings();
  world->stepSimulation(dt, 0, dt);
  ++steps;
  writeBack();
  syncedEpoch = SceneNode::transformEpoch();  // the write-back is already known
  for (Proxy* p : wokenStatics) {
    p->wokenIndex = kNoIndex;
    p->object->setActivationState(ISLAND_SLEEPING);
  }
  wokenStatics.clear();
  examineContacts();
  sendEvents();
}

ContactEvent PhysicsWorld::Impl::makeEvent(const btPersistentManifold& m, bool enter) const {
  const Proxy* a = proxyOf(m.getBody0());
  const Proxy* b = proxyOf(m.getBody1());
  const bool aLow = a->id < b->id;
  ContactEvent e;
  e.key = pairKey(a->id, b->id);
  e.enter = enter;
  e.trigger = a->trigger || b->trigger;
  e.low = aLow ? a->collider : b->collider;
  e.high = aLow ? b->collider : a->collider;
  // Dynamic bodies: the velocity they came in with, before the solver stopped them.
  auto velocity = [](const Proxy* p) {
    if (p->kind == BodyKind::Dynamic) return p->velocityBefore;
    const btRigidBody* r = btRigidBody::upcast(p->object.get());
    return r ? toVec(r->getLinearVelocity()) : Vec3{};
  };
  const Vec3 va = velocity(a), vb = velocity(b);
  e.velocityLow = aLow ? va : vb;
  e.velocityHigh = aLow ? vb : va;
  if (enter) {
    int deepest = -1;
    for (int i = 0; i < m.getNumContacts(); ++i) {
      const btManifoldPoint& cp = m.getContactPoint(i);
      if (cp.getDistance() > 0) continue;
      ++e.contacts;
      if (deepest < 0 || cp.getDistance() < m.getContactPoint(deepest).getDistance()) deepest = i;
    }
    if (deepest >= 0) {
      const btManifoldPoint& cp = m.getContactPoint(deepest);
      e.point = toVec((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * btScalar(0.5));
      const Vec3 n = toVec(cp.m_normalWorldOnB);  // from body1 towards body0
      e.normalOnLow = aLow ? n : -n;
    }
  }
  return e;
}

void PhysicsWorld::Impl::manifoldReleased(const btPersistentManifold* m) {
  auto it = manifoldTouching.find(m);
  if (it == manifoldTouching.end()) return;
  const bool wasTouching = it->second;
  manifoldTouching.erase(it);
  if (!wasTouching || tearingDown) return;
  --touchingCount;
  const Proxy* a = proxyOf(m->getBody0());
  const Proxy* b = proxyOf(m->getBody1());
  if (!a || !b) return;
  const bool aLow = a->id < b->id;
  carried.push_back({pairKey(a->id, b->id), a->trigger || b->trigger, aLow ? a->collider : b->collider,
                     aLow ? b->collider : a->collider});
}

void PhysicsWorld::Impl::examineContacts() {
  std::sort(carried.begin(), carried.end(), [](const CarriedPair& x, const CarriedPair& y) { return x.key < y.key; });
  for (btPersistentManifold* m : refreshed) {
    auto it = manifoldTouching.find(m);
    if (it == manifoldTouching.end()) continue;
    const bool now = touching(*m);
    if (now == it->second) continue;
    it->second = now;
    if (!now) {
      --touchingCount;
      events.push_back(makeEvent(*m, false));
      continue;
    }
    ++touchingCount;
    const Proxy* a = proxyOf(m->getBody0());
    const Proxy* b = proxyOf(m->getBody1());
    // A solid that something pushed into while asleep must react.
    if (!a->trigger && !b->trigger)
      for (const Proxy* q : {a, b})
        if (q->kind == BodyKind::Dynamic && !q->object->isActive()) q->object->activate(true);
    const std::uint64_t key = pairKey(a->id, b->id);
    auto c = std::lower_bound(carried.begin(), carried.end(), key,
                              [](const CarriedPair& x, std::uint64_t k) { return x.key < k; });
    if (c != carried.end() && c->key == key && !c->matched) {
      c->matched = true;  // the same contact, seen again after a rebuild
      continue;
    }
    events.push_back(makeEvent(*m, true));
  }
  refreshed.clear();
  for (auto& c : carried) {
    if (c.matched) continue;
    ContactEvent e;
    e.key = c.key;
    e.enter = false;
    e.trigger = c.trigger;
    e.low = std::move(c.low);
    e.high = std::move(c.high);
    events.push_back(std::move(e));
  }
  carried.clear();
}

namespace {

// Sends one hook to the active and enabled components of `receiver`'s node, in component order.
void sendTo(Collider& receiver, const Ref<Collider>& otherRef, const ContactEvent& e, bool receiverIsLow,
            std::vector<Ref<SceneComponent>>& scratch) {
  scratch.clear();
  for (const auto& c : receiver.node().components()) scratch.emplace_back(c.get());
  for (const auto& ref : scratch) {
    SceneComponent* c = ref.tryGet();
    Collider* other = otherRef.tryGet();
    if (!other) return;
    if (!c || !c->isActiveAndEnabled()) continue;
    try {
      if (e.trigger) {
        if (e.enter) c->onTriggerEnter(*other);
        else c->onTriggerExit(*other);
      } else {
        Collision col;
        col.collider = other;
        col.node = &other->node();
        col.rigidbody = other->attachedRigidbody();
        col.point = e.point;
        col.normal = receiverIsLow ? e.normalOnLow : -e.normalOnLow;
        col.relativeVelocity = receiverIsLow ? e.velocityHigh - e.velocityLow : e.velocityLow - e.velocityHigh;
        col.contactCount = e.contacts;
        if (e.enter) c->onCollisionEnter(col);
        else c->onCollisionExit(col);
      }
    } catch (const std::exception& ex) {
      const char* hook = e.trigger ? (e.enter ? "onTriggerEnter" : "onTriggerExit")
                                   : (e.enter ? "onCollisionEnter" : "onCollisionExit");
      log::error(std::string(hook) + " of " + c->displayName() + ": " + ex.what());
    }
  }
}

}  // namespace

void PhysicsWorld::Impl::sendEvents() {
  if (events.empty()) return;
  // Exits before enters, each in ascending pair order.
  std::sort(events.begin(), events.end(), [](const ContactEvent& x, const ContactEvent& y) {
    if (x.enter != y.enter) return !x.enter;
    return x.key < y.key;
  });
  std::vector<ContactEvent> batch;
  batch.swap(events);  // hooks may cause events of their own; they go out with the next step
  std::vector<Ref<SceneComponent>> scratch;
  for (const ContactEvent& e : batch) {
    if (Collider* low = e.low.tryGet(); low && e.high) sendTo(*low, e.high, e, true, scratch);
    if (Collider* high = e.high.tryGet(); high && e.low) sendTo(*high, e.low, e, false, scratch);
  }
}

// --- 4. Impl: queries ----------------------------------------------------------------------------

namespace {

struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
  LayerMask mask;
  bool hitTriggers;
  RayCallback(const btVector3& from, const btVector3& to, LayerMask m, bool triggers)
      : ClosestRayResultCallback(from, to), mask(m), hitTriggers(triggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if ((static_cast<LayerMask>(proxy->m_collisionFilterGroup) & mask) == 0) return false;
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return hitTriggers || obj->hasContactResponse();
  }
};

// Distance along a unit ray to where it leaves the box; negative when it misses the box.
float exitDistance(Vec3 o, Vec3 d, Vec3 lo, Vec3 hi) {
  float tNear = 0, tFar = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < lo[i] || o[i] > hi[i]) return -1;
      continue;
    }
    float t0 = (lo[i] - o[i]) / d[i], t1 = (hi[i] - o[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    tNear = std::max(tNear, t0);
    tFar = std::min(tFar, t1);
    if (tNear > tFar) return -1;
  }
  return tFar;
}

}  // namespace

bool PhysicsWorld::Impl::raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, LayerMask mask,
                                 bool hitTriggers) {
  if (!finite(origin) || !finite(direction) || !(maxDistance > 0) || mask == 0) return false;
  const float len = direction.magnitude();
  if (!(len > 1e-12f)) return false;
  const Vec3 dir = direction / len;
  sync();
  if (objectsInWorld == 0) return false;

  // A ray only as long as the world is wide keeps the hit fraction precise for infinite rays.
  btVector3 lo, hi;
  broadphase->getBroadphaseAabb(lo, hi);
  const float far = exitDistance(origin, dir, toVec(lo) - Vec3{1, 1, 1}, toVec(hi) + Vec3{1, 1, 1});
  if (far < 0) return false;
  const float length = std::min(maxDistance, far);
  if (!(length > 0)) return false;

  const btVector3 from = toBt(origin), to = toBt(origin + dir * length);
  RayCallback cb(from, to, mask, hitTriggers);
  world->rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  const Proxy* p = proxyOf(cb.m_collisionObject);
  if (!p) return false;
  if (hit) {
    hit->point = toVec(cb.m_hitPointWorld);
    hit->normal = toVec(cb.m_hitNormalWorld).normalized();
    hit->collider = p->collider;
    hit->node = p->node;
    hit->distance = cb.m_closestHitFraction * length;
    hit->textureCoord = textureCoordAt(*p, cb.m_hitPointWorld);
  }
  return true;
}

Vec2 PhysicsWorld::Impl::textureCoordAt(const Proxy& p, const btVector3& point) const {
  if (p.shapeKind != ShapeKind::Quad && p.shapeKind != ShapeKind::Plane) return {};
  // Local to the slab's centre, whose face centre lies on the same line.
  const btVector3 local = p.object->getWorldTransform().invXform(point);
  const float along = p.shapeKind == ShapeKind::Quad ? local.y() : local.z();
  return {std::clamp(local.x() / p.flatSize.x + 0.5f, 0.0f, 1.0f), std::clamp(along / p.flatSize.y + 0.5f, 0.0f, 1.0f)};
}

namespace {

struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
  const btCollisionObject* self;
  btVector3 direction;
  SweepCallback(const btCollisionObject* me, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), self(me), direction((to - from).normalized()) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj == self || !obj->hasContactResponse()) return false;
    const Proxy* a = proxyOf(obj);
    const Proxy* b = proxyOf(self);
    return !(a && b && a->node == b->node);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(direction) > btScalar(-1e-4)) return 1;  // moving along or away from it: no block
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

}  // namespace

std::uint8_t PhysicsWorld::Impl::move(CharacterController& cc, Vec3 motion) {
  SceneNode& node = cc.node();
  if (!finite(motion)) return kCollidedNone;
  sync();
  auto* p = static_cast<Proxy*>(cc.proxy_);
  if (!p || !p->inWorld || cc.world_ != owner) {
    // Not in the world (disabled or broken): the node just moves.
    node.setPosition(node.position() + motion);
    return kCollidedNone;
  }
  const auto* shape = static_cast<const btConvexShape*>(p->shape.get());
  const float cosLimit = math::cos(std::clamp(cc.slopeLimit, 0.0f, 90.0f) * 3.14159265f / 180.0f);
  Vec3 pos = synced(*p).position + p->offset;
  Vec3 remaining = motion;
  std::uint8_t flags = kCollidedNone;
  constexpr int kMaxSlides = 4;
  for (int i = 0; i < kMaxSlides && remaining.sqrMagnitude() > 1e-12f; ++i) {
    const float len = remaining.magnitude();
    const Vec3 dir = remaining / len;
    const btTransform from(btQuaternion::getIdentity(), toBt(pos)), to(btQuaternion::getIdentity(), toBt(pos + remaining));
    SweepCallback cb(p->object.get(), from.getOrigin(), to.getOrigin());
    world->convexSweepTest(shape, from, to, cb);
    if (!cb.hasHit()) {
      pos += remaining;
      remaining = {};
      break;
    }
    const Vec3 n = toVec(cb.m_hitNormalWorld).normalized();
    // Stop kSkin short of the surface, measured along its normal.
    const float along = cb.m_closestHitFraction * len;
    const float back = CharacterController::kSkin / std::max(-dot(dir, n), 0.1f);
    const float advance = std::max(0.0f, along - back);
    pos += dir * advance;
    Vec3 slide = n;
    if (n.y >= cosLimit) {
      flags |= kCollidedBelow;
    } else if (n.y <= -cosLimit) {
      flags |= kCollidedAbove;
    } else {
      flags |= kCollidedSides;
      // Too steep to walk up: slide along it horizontally.
      if (n.y > 0) {
        const Vec3 flat{n.x, 0, n.z};
        if (flat.sqrMagnitude() > 1e-8f) slide = flat.normalized();
      }
    }
    Vec3 left = dir * (len - advance);
    left -= slide * dot(left, slide);
    remaining = left;
  }
  const Vec3 before = node.position();
  node.setPosition(pos - p->offset);
  // The capsule is where the node is now; queries and other moves see it at once.
  const Pose now = readPose(node);
  if (!same(now, synced(*p))) applyPose(*p, now);
  cc.collisionFlags_ = flags;
  const float dt = Time::deltaTime();
  cc.velocity_ = dt > 0 ? (node.position() - before) / dt : Vec3{};
  return flags;
}

// --- 5. PhysicsWorld -----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) { impl_->owner = this; }
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::get() { return Engine::current().system<PhysicsWorld>(); }

PhysicsWorld* PhysicsWorld::find() {
  Engine* e = Engine::tryCurrent();
  return e ? e->findSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::fixedStep(float dt) {
  if (!(dt > 0) || !std::isfinite(dt)) return;
  impl_->step(dt);
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, LayerMask mask,
                           QueryTriggerInteraction triggers) {
  const bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                           (triggers == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
  return impl_->raycast(origin, direction, hit, maxDistance, mask, hitTriggers);
}

namespace {

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
  LayerMask mask;
  bool hitTriggers;
  const btCollisionObject* probe;
  std::vector<Collider*> found;
  OverlapCallback(LayerMask m, bool t, const btCollisionObject* self) : mask(m), hitTriggers(t), probe(self) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if ((static_cast<LayerMask>(proxy->m_collisionFilterGroup) & mask) == 0) return false;
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return hitTriggers || obj->hasContactResponse();
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    if (cp.getDistance() > 0) return 0;
    const btCollisionObject* other = w0->getCollisionObject() == probe ? w1->getCollisionObject() : w0->getCollisionObject();
    if (const Proxy* p = proxyOf(other)) found.push_back(p->collider);
    return 0;
  }
};

}  // namespace

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius, LayerMask mask,
                                                   QueryTriggerInteraction triggers) {
  if (!finite(center) || !(radius > 0) || !std::isfinite(radius) || mask == 0) return {};
  impl_->sync();
  const bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                           (triggers == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
  OverlapCallback cb(mask, hitTriggers, &probe);
  impl_->world->contactTest(&probe, cb);
  std::sort(cb.found.begin(), cb.found.end(), [](Collider* a, Collider* b) { return a->id() < b->id(); });
  cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
  return cb.found;
}

void PhysicsWorld::syncTransforms() { impl_->sync(); }

void PhysicsWorld::addCollider(Collider& c) {
  if (c.proxy_) return;
  auto owned = std::make_unique<Proxy>();
  Proxy& p = *owned;
  p.collider = &c;
  p.node = &c.node();
  p.id = c.id();
  p.index = impl_->proxies.size();
  impl_->proxies.push_back(std::move(owned));
  impl_->syncEntries.push_back({p.node, readPose(*p.node)});
  c.proxy_ = &p;
  c.world_ = this;
  impl_->markDirty(p);
  if (Rigidbody* rb = p.node->getComponent<Rigidbody>(); rb && rb->registered_) impl_->markNodeDirty(*p.node);
}

void PhysicsWorld::removeCollider(Collider& c) {
  auto* p = static_cast<Proxy*>(c.proxy_);
  if (!p || c.world_ != this) return;
  const bool carriedBody = p->body != nullptr;
  SceneNode* node = p->node;
  c.proxy_ = nullptr;
  c.world_ = nullptr;
  impl_->destroyProxy(*p);
  if (carriedBody) impl_->markNodeDirty(*node);  // another collider of the node takes the body
}

void PhysicsWorld::colliderChanged(Collider& c) {
  if (auto* p = static_cast<Proxy*>(c.proxy_); p && c.world_ == this) impl_->markDirty(*p);
}

void PhysicsWorld::bodyChanged(Rigidbody& body) {
  body.world_ = this;
  impl_->markNodeDirty(body.node());
}

void PhysicsWorld::bodyRemoved(Rigidbody& body) {
  if (body.world_ != this) return;
  body.world_ = nullptr;
  impl_->markNodeDirty(body.node());
}

Bounds PhysicsWorld::bounds(const Collider& c) {
  impl_->sync();
  auto* p = static_cast<Proxy*>(c.proxy_);
  if (!p || c.world_ != this || !p->inWorld) return {c.node().position(), {}};
  btVector3 lo, hi;
  p->object->getCollisionShape()->getAabb(p->object->getWorldTransform(), lo, hi);
  return {toVec((lo + hi) * btScalar(0.5)), toVec((hi - lo) * btScalar(0.5))};
}

bool PhysicsWorld::inWorld(const Collider& c) const {
  auto* p = static_cast<Proxy*>(c.proxy_);
  return p && c.world_ == this && p->inWorld && !p->needsBuild;
}

Vec3 PhysicsWorld::velocity(const Rigidbody& body) {
  impl_->sync();
  const btRigidBody* b = impl_->rigidOf(body);
  return b && !body.isKinematic() ? toVec(b->getLinearVelocity()) : Vec3{};
}

void PhysicsWorld::setVelocity(Rigidbody& body, Vec3 v) {
  body.world_ = this;
  impl_->sync();
  if (btRigidBody* b = impl_->rigidOf(body); b && !body.isKinematic()) {
    b->setLinearVelocity(toBt(v));
    b->activate(true);
    return;
  }
  // Not built yet (or kinematic for now): applied when the body is built as dynamic.
  body.velocityToSet_ = v;
  body.setVelocityPending_ = true;
}

Vec3 PhysicsWorld::angularVelocity(const Rigidbody& body) {
  impl_->sync();
  const btRigidBody* b = impl_->rigidOf(body);
  return b && !body.isKinematic() ? toVec(b->getAngularVelocity()) : Vec3{};
}

bool PhysicsWorld::isSleeping(const Rigidbody& body) {
  impl_->sync();
  const btRigidBody* b = impl_->rigidOf(body);
  return b && !body.isKinematic() && b->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::wakeUp(Rigidbody& body) {
  impl_->sync();
  if (btRigidBody* b = impl_->rigidOf(body)) b->activate(true);
}

void PhysicsWorld::forcesAdded(Rigidbody& body) {
  body.world_ = this;
  impl_->forced.emplace_back(&body);
}

std::uint8_t PhysicsWorld::moveController(CharacterController& controller, Vec3 motion) {
  return impl_->move(controller, motion);
}

int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->proxies.size()); }
int PhysicsWorld::touchingPairCount() const { return impl_->touchingCount; }
std::int64_t PhysicsWorld::stepCount() const { return impl_->steps; }

}  // namespace engine
