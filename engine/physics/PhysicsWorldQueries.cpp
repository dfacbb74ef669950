// The physics world: ray casts and other queries against the built world.

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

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
  if (!math::finite(origin) || !math::finite(direction) || !(maxDistance > 0) || mask == 0) return false;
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

}  // namespace engine
