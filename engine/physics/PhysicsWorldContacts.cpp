// The physics world: stepping, and the contacts it turns into enter/stay/exit hooks.

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

// --- 4. Impl: stepping and contacts --------------------------------------------------------------

void PhysicsWorld::Impl::applyBodySettings() {
  // Non-finite gravity is ignored, so the last good value stays in force until a finite one is
  // set.
  if (!(Physics::gravity == gravity) && math::finite(Physics::gravity)) {
    gravity = Physics::gravity;
    world->setGravity(toBt(gravity));
    for (Proxy* p : dynamics)
      if (p->body->useGravity()) {
        // Bullet's own world setter passes over sleeping bodies, so each body using gravity gets
        // the value here and is woken to respond to it.
        btRigidBody::upcast(p->object.get())->setGravity(toBt(gravity));
        p->object->activate();
      }
  }
  for (auto& ref : forced) {
    Rigidbody* rb = ref.tryGet();
    // Clearing the flag below makes a second entry for the same body harmless: its forces are not
    // applied twice.
    if (!rb || !rb->hasPending_) continue;
    Proxy* p = bodyProxy(*rb);
    if (p && p->kind == BodyKind::Dynamic && p->inWorld) {
      btRigidBody* b = btRigidBody::upcast(p->object.get());
      const float mass = b->getMass();
      // Bullet divides force by mass, so acceleration is multiplied by it first: 3 on a mass of 2
      // becomes a force of 6. An impulse goes the other way: 6 on that mass adds 3 to the velocity
      // at once.
      b->applyCentralForce(toBt(rb->pendingForce_ + rb->pendingAcceleration_ * mass));
      b->setLinearVelocity(b->getLinearVelocity() + toBt(rb->pendingVelocityChange_ + rb->pendingImpulse_ / mass));
      b->activate(true);
    }
    // Cleared even when the body was not dynamic or not in the world, so old forces do not pile up
    // and fire later.
    rb->pendingForce_ = rb->pendingAcceleration_ = rb->pendingImpulse_ = rb->pendingVelocityChange_ = Vec3{};
    rb->hasPending_ = false;
  }
  forced.clear();
}

void PhysicsWorld::Impl::writeBack() {
  for (Proxy* p : dynamics) {
    btRigidBody* b = btRigidBody::upcast(p->object.get());
    // A sleeping body keeps its node pose and both recorded velocities from its last awake step.
    if (!b->isActive()) continue;
    p->velocityBefore = p->velocityAfter;
    p->velocityAfter = toVec(b->getLinearVelocity());
    const btTransform& t = b->getWorldTransform();
    const Quat r = toQuat(t.getRotation());
    // A broken result is not written, so the node keeps its last finite pose.
    if (!math::finite(r) || !math::finite(toVec(t.getOrigin()))) continue;
    p->node->setRotation(r);
    // Undoes the collider's offset, turned into world space. With the body at height 5 and an
    // offset of (0, 1, 0), an upright node lands at 4, and one rolled by 180 degrees at 6.
    p->node->setPosition(toVec(t.getOrigin()) - r * p->offset);
    // Recorded as read back from the node, so the next pose comparison does not take the body's
    // own motion for an outside move.
    synced(*p) = readPose(*p->node);
  }
}

void PhysicsWorld::Impl::step(float dt) {
  sync();
  applyBodySettings();
  // Zero substeps makes Bullet advance once by exactly dt, without its internal time accumulator
  // or interpolation.
  world->stepSimulation(dt, 0, dt);
  ++steps;
  writeBack();
  syncedEpoch = SceneNode::transformEpoch();  // the write-back is already known
  for (Proxy* p : wokenStatics) {
    p->wokenIndex = kNoIndex;
    p->object->setActivationState(ISLAND_SLEEPING);
  }
  wokenStatics.clear();
  // Needs writeBack to have run, because makeEvent reads the velocities it shifts. Sending comes
  // last, since hooks run arbitrary component code.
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
  // An exit carries velocities but leaves point, normal and contact count at zero.
  if (enter) {
    int deepest = -1;
    for (int i = 0; i < m.getNumContacts(); ++i) {
      const btManifoldPoint& cp = m.getContactPoint(i);
      // Bullet also keeps points that are still slightly apart. Distances of 0.003, -0.01 and
      // -0.02 give two contacts, with the third point as the deepest.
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
  // A touching pair is parked in carried instead of ending here, because a rebuilt object may
  // touch again through a new manifold. Colliders and key are copied, as the manifold is freed
  // right after this call.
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
  // Sorted by key for the binary search below.
  std::sort(carried.begin(), carried.end(), [](const CarriedPair& x, const CarriedPair& y) { return x.key < y.key; });
  for (btPersistentManifold* m : refreshed) {
    auto it = manifoldTouching.find(m);
    // A manifold released after it was refreshed is gone from the map, so its pointer is looked up
    // before it is ever dereferenced.
    if (it == manifoldTouching.end()) continue;
    const bool now = touching(*m, it->second);
    // Also absorbs duplicates in the list, since the first visit has stored the new state. A gap
    // of 0.005 changes nothing either way: a touching pair stays touching, a separate one stays
    // separate.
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
      // Neither enter nor exit is sent; the count dropped on release was restored above.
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
  // Hooks may add or remove components, so the loop walks a copied list of references, not the
  // node's live one.
  scratch.clear();
  for (const auto& c : receiver.node().components()) scratch.emplace_back(c.get());
  for (const auto& ref : scratch) {
    SceneComponent* c = ref.tryGet();
    // Looked up anew for each component, because an earlier hook may have destroyed the other
    // collider.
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
        // Velocity of the other as seen from the receiver: with low falling at -3 and high at
        // rest, low gets +3 and high gets -3.
        col.relativeVelocity = receiverIsLow ? e.velocityHigh - e.velocityLow : e.velocityLow - e.velocityHigh;
        col.contactCount = e.contacts;
        if (e.enter) c->onCollisionEnter(col);
        else c->onCollisionExit(col);
      }
    } catch (const std::exception& ex) {
      const char* hook = e.trigger ? (e.enter ? "onTriggerEnter" : "onTriggerExit")
                                   : (e.enter ? "onCollisionEnter" : "onCollisionExit");
      // A throwing hook is logged and the remaining components still get theirs.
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
  // Hooks may cause events of their own; they go out with the next step. The batch and the
  // scratch list borrow the spare vectors' capacity (a step run from inside a hook, which finds
  // them lent out, works the same on fresh ones) and give it back at the end.
  std::vector<ContactEvent> batch;
  batch.swap(spareEvents);
  // After both swaps, events holds the empty spare buffer, ready for whatever the hooks cause.
  batch.swap(events);
  std::vector<Ref<SceneComponent>> scratch;
  scratch.swap(spareReceivers);
  for (const ContactEvent& e : batch) {
    if (Collider* low = e.low.tryGet(); low && e.high) sendTo(*low, e.high, e, true, scratch);
    // Resolved only after low's hooks have run, as they may have destroyed this collider.
    if (Collider* high = e.high.tryGet(); high && e.low) sendTo(*high, e.low, e, false, scratch);
  }
  batch.clear();
  scratch.clear();
  // A nested step may have returned its own buffer already, so the larger one is kept.
  if (batch.capacity() > spareEvents.capacity()) spareEvents.swap(batch);
  if (scratch.capacity() > spareReceivers.capacity()) spareReceivers.swap(scratch);
}

}  // namespace engine
