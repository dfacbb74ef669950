// The physics world: building Bullet objects for colliders and keeping them in step with their
// nodes (sync, poses, adding and removing objects).

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

PhysicsWorld::Impl::Impl() {
  useBlockPoolForBullet();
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
  // Room for a busy level's contacts from the start, so that a new high of overlapping pairs in
  // the middle of play does not regrow them during a frame.
  manifoldTouching.reserve(1024);
  // The map's nodes come back to a per-thread spare list; fill it once with as many, so that the
  // first pair beyond the last high finds one too. The keys are never read as manifolds.
  thread_local bool sparesMade = false;
  if (!sparesMade) {
    sparesMade = true;
    for (std::uintptr_t i = 1; i <= 512; ++i)
      manifoldTouching.emplace(reinterpret_cast<const btPersistentManifold*>(i * 64), false);
    manifoldTouching.clear();
  }
  refreshed.reserve(256);
  events.reserve(64);
  spareEvents.reserve(64);
  spareReceivers.reserve(16);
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
  if (!math::finite(spec.center) || !math::finite(spec.size)) {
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
  if (!math::finite(pose.position) || !math::finite(pose.rotation) || !math::finite(pose.scale)) {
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
    obj->setBroadphaseHandle(
        broadphase->createProxy(lo, hi, obj->getCollisionShape()->getShapeType(), obj, group, -1, dispatcher.get()));
    obj->setIslandTag(-1);  // what the island manager gives static objects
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
    world->removeCollisionObject(obj);   // releases its manifolds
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
  if (!math::finite(now.position) || !math::finite(now.rotation)) {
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
    case BodyKind::Kinematic:  // Bullet derives its velocity from the last step's pose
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

}  // namespace engine
