// The physics world: a character controller's move, a sweep of its capsule that slides along
// what it hits.

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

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
  if (!math::finite(motion)) return kCollidedNone;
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
    const btTransform from(btQuaternion::getIdentity(), toBt(pos)),
        to(btQuaternion::getIdentity(), toBt(pos + remaining));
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

}  // namespace engine
