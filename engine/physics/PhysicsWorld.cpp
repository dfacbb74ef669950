// The Bullet adapter's public face: PhysicsWorld's own functions over its Impl. The adapter's
// files:
//   PhysicsWorldImpl.h ........ conversions and helpers, Proxy (the world's record of one
//                               collider), contact tracking's pieces, Impl (private)
//   PhysicsWorldBuild.cpp ..... building and syncing
//   PhysicsWorldContacts.cpp .. stepping and contacts
//   PhysicsWorldQueries.cpp ... queries
//   PhysicsWorldController.cpp  the character controller's move
//   PhysicsWorld.cpp .......... PhysicsWorld: the public face

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

// --- 5. PhysicsWorld -----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) { impl_->owner = this; }
// Defaulted here, not in the header, because unique_ptr needs the complete Impl to delete it.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::get() { return Engine::current().system<PhysicsWorld>(); }

// Also null when no engine is running, which makes it the lookup for code that may run outside an
// engine's life.
PhysicsWorld* PhysicsWorld::find() {
  Engine* e = Engine::tryCurrent();
  return e ? e->findSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::fixedStep(float dt) {
  // Written as a negated comparison so that NaN is rejected along with zero and negative values. A
  // rejected dt skips the whole step, its sync included.
  if (!(dt > 0) || !std::isfinite(dt)) return;
  impl_->step(dt);
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, LayerMask mask,
                           QueryTriggerInteraction triggers) {
  // UseGlobal is resolved at each call, so a change to queriesHitTriggers takes effect with the
  // next query. With that switch false, UseGlobal gives false here, the same as Ignore.
  const bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                           (triggers == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
  return impl_->raycast(origin, direction, hit, maxDistance, mask, hitTriggers);
}

namespace {

// Gathers colliders during contactTest: Bullet asks needsCollision for each candidate from the
// broadphase, then calls addSingleResult for each contact point of those let through.
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
  LayerMask mask;
  bool hitTriggers;
  const btCollisionObject* probe;
  std::vector<Collider*> found;
  OverlapCallback(LayerMask m, bool t, const btCollisionObject* self) : mask(m), hitTriggers(t), probe(self) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // The filter group is the single bit of the collider's layer, set when it is built: layer 3
    // has group 8, so a mask of 8 lets it through and a mask of 4 does not.
    if ((static_cast<LayerMask>(proxy->m_collisionFilterGroup) & mask) == 0) return false;
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // Triggers are built with CF_NO_CONTACT_RESPONSE, so this flag tells them apart without
    // reaching for the collider.
    return hitTriggers || obj->hasContactResponse();
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // Bullet also reports points that are near but still apart. Dropping positive distances keeps
    // the rule used for contacts: touching means distance <= 0.
    if (cp.getDistance() > 0) return 0;
    // The probe may come as either side of the pair, so the other object has to be picked by
    // comparison.
    const btCollisionObject* other = w0->getCollisionObject() == probe ? w1->getCollisionObject()
                                                                       : w0->getCollisionObject();
    if (const Proxy* p = proxyOf(other)) found.push_back(p->collider);
    return 0;
  }
};

}  // namespace

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius, LayerMask mask,
                                                   QueryTriggerInteraction triggers) {
  // Bad input gives an empty result before any syncing is done.
  if (!math::finite(center) || !(radius > 0) || !std::isfinite(radius) || mask == 0) return {};
  impl_->sync();
  const bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                           (triggers == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
  btSphereShape sphere(radius);
  // The probe is never added to the world; it and its shape live on the stack just for this test.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
  OverlapCallback cb(mask, hitTriggers, &probe);
  impl_->world->contactTest(&probe, cb);
  // A collider is found once per contact point. Sorting by id puts its repeats side by side, which
  // unique needs: ids 7, 3, 7 become 3, 7, 7 and then 3, 7.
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
  // The index must be the slot the proxy is about to take. proxies and syncEntries run in
  // parallel, and both sync and destroyProxy rely on equal positions.
  p.index = impl_->proxies.size();
  impl_->proxies.push_back(std::move(owned));
  impl_->syncEntries.push_back({p.node, readPose(*p.node)});
  c.proxy_ = &p;
  c.world_ = this;
  impl_->markDirty(p);
  // The newcomer may now be the node's first collider, which carries the body, so its siblings are
  // rebuilt too. proxy_ and world_ must be set by now, as markNodeDirty skips colliders without
  // them.
  if (Rigidbody* rb = p.node->getComponent<Rigidbody>(); rb && rb->registered_) impl_->markNodeDirty(*p.node);
}

void PhysicsWorld::removeCollider(Collider& c) {
  auto* p = static_cast<Proxy*>(c.proxy_);
  if (!p || c.world_ != this) return;
  // Read what is needed from the proxy now, because destroyProxy frees it.
  const bool carriedBody = p->body != nullptr;
  SceneNode* node = p->node;
  // Cleared before the node is marked dirty, so that the leaving collider is not picked again to
  // carry the body.
  c.proxy_ = nullptr;
  c.world_ = nullptr;
  impl_->destroyProxy(*p);
  if (carriedBody) impl_->markNodeDirty(*node);  // another collider of the node takes the body
}

void PhysicsWorld::colliderChanged(Collider& c) {
  // Several changes before one sync cost a single rebuild, since markDirty ignores a proxy already
  // listed.
  if (auto* p = static_cast<Proxy*>(c.proxy_); p && c.world_ == this) impl_->markDirty(*p);
}

void PhysicsWorld::bodyChanged(Rigidbody& body) {
  // build gives a body to a collider only when its world_ is this world, so this must be set
  // before the next sync.
  body.world_ = this;
  impl_->markNodeDirty(body.node());
}

void PhysicsWorld::bodyRemoved(Rigidbody& body) {
  if (body.world_ != this) return;
  // With world_ null, the next build no longer accepts the body and makes the node's colliders
  // static, character controllers aside.
  body.world_ = nullptr;
  impl_->markNodeDirty(body.node());
}

Bounds PhysicsWorld::bounds(const Collider& c) {
  impl_->sync();
  auto* p = static_cast<Proxy*>(c.proxy_);
  // A collider with no object in the world, such as one whose shape was refused, gets a box of
  // zero size at its node's position.
  if (!p || c.world_ != this || !p->inWorld) return {c.node().position(), {}};
  btVector3 lo, hi;
  p->object->getCollisionShape()->getAabb(p->object->getWorldTransform(), lo, hi);
  // Turns the corners into a centre and half extents: lo (-1, 0, 0) and hi (3, 2, 2) give (1, 1,
  // 1) and (2, 1, 1).
  return {toVec((lo + hi) * btScalar(0.5)), toVec((hi - lo) * btScalar(0.5))};
}

bool PhysicsWorld::inWorld(const Collider& c) const {
  auto* p = static_cast<Proxy*>(c.proxy_);
  // Does not sync, so a collider waiting for a rebuild counts as outside until the next sync.
  return p && c.world_ == this && p->inWorld && !p->needsBuild;
}

Vec3 PhysicsWorld::velocity(const Rigidbody& body) {
  impl_->sync();
  const btRigidBody* b = impl_->rigidOf(body);
  return b && !body.isKinematic() ? toVec(b->getLinearVelocity()) : Vec3{};
}

void PhysicsWorld::setVelocity(Rigidbody& body, Vec3 v) {
  body.world_ = this;
  // Syncing first builds a body that is still waiting, so that the velocity can usually go
  // straight to Bullet.
  impl_->sync();
  if (btRigidBody* b = impl_->rigidOf(body); b && !body.isKinematic()) {
    b->setLinearVelocity(toBt(v));
    b->activate(true);
    return;
  }
  // Not built yet (or kinematic for now): applied when the body is built as dynamic.
  body.velocityToSet_ = v;
  // There is one slot only: a later call before the build replaces the earlier velocity.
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
  // Kept as a handle, not a plain pointer: the world's teardown reads it back with tryGet, which
  // can come back null.
  impl_->forced.emplace_back(&body);
}

std::uint8_t PhysicsWorld::moveController(CharacterController& controller, Vec3 motion) {
  return impl_->move(controller, motion);
}

// Counts registered colliders, including those not built yet or refused for a bad shape or
// transform.
int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->proxies.size()); }
int PhysicsWorld::touchingPairCount() const { return impl_->touchingCount; }
std::int64_t PhysicsWorld::stepCount() const { return impl_->steps; }

}  // namespace engine
