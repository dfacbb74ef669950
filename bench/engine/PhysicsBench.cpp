// Physics step and raycast costs, each beside the same work done on Bullet directly.
//
// The world: a floor and N capsule colliders standing on it (the crowd: static, asleep in
// Bullet's terms), in a grid 2 units apart, and one kinematic trigger sphere (the hand) sliding
// along a row of them, meeting one capsule after another. The "per_capsule" counter is the step
// time divided by N.
//
// Dynamic bodies are not part of this world: Bullet integrates every dynamic body on every step,
// asleep or not (about 0.1 us each on these machines), so they would measure Bullet, not us.

#include <benchmark/benchmark.h>

// The baselines need Bullet's headers on the include path of this program.
#if __has_include(<btBulletDynamicsCommon.h>)
#include <btBulletDynamicsCommon.h>
#define SKYFIST_BENCH_BULLET 1
#endif

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/loop/Engine.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;
constexpr int kSettleSteps = 50;  // the broadphase settles its trees

int gridSide(int n) { return static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))); }
Vec3 capsuleAt(int i, int side) { return {2.0f * float(i % side), 1.0f, 2.0f * float(i / side)}; }
// The trigger walks along the first row, passing through capsules.
Vec3 triggerAt(long step, int side) {
  const float span = 2.0f * float(side);
  return {std::fmod(0.1f * float(step), span), 1.0f, 0.0f};
}

struct EngineWorld {
  Engine eng;
  PhysicsWorld& world = PhysicsWorld::get();
  SceneNode* trigger = nullptr;
  int side;

  explicit EngineWorld(int n) : side(gridSide(n)) {
    SceneNode& floor = eng.activeScene().createNode("Floor");
    floor.setPosition({float(side), -0.5f, float(side)});
    floor.setLayer(kFloorLayer);
    floor.addComponent<BoxCollider>().setSize({4.0f * side + 10, 1, 4.0f * side + 10});
    for (int i = 0; i < n; ++i) {
      SceneNode& c = eng.activeScene().createNode("Capsule");
      c.setPosition(capsuleAt(i, side));
      c.addComponent<CapsuleCollider>();
    }
    trigger = &eng.activeScene().createNode("Hand");
    trigger->setPosition(triggerAt(0, side));
    trigger->addComponent<SphereCollider>().setIsTrigger(true);
    trigger->addComponent<Rigidbody>().setIsKinematic(true);
    for (int i = 0; i < kSettleSteps; ++i) world.fixedStep(kStep);
  }
};

#ifdef SKYFIST_BENCH_BULLET
struct BulletWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  btRigidBody* trigger = nullptr;
  int side;

  explicit BulletWorld(int n) : side(gridSide(n)) {
    world.setGravity({0, -9.81f, 0});
    world.setForceUpdateAllAabbs(false);
    auto* floorShape = add(std::make_unique<btBoxShape>(btVector3(2.0f * side + 5, 0.5f, 2.0f * side + 5)));
    auto floor = std::make_unique<btCollisionObject>();
    floor->setCollisionShape(floorShape);
    floor->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(float(side), -0.5f, float(side))));
    floor->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    world.addCollisionObject(floor.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    floor->setActivationState(ISLAND_SLEEPING);
    objects.push_back(std::move(floor));
    auto* capsule = add(std::make_unique<btCapsuleShape>(0.5f, 1.0f));
    for (int i = 0; i < n; ++i) {
      auto obj = std::make_unique<btCollisionObject>();
      obj->setCollisionShape(capsule);
      const Vec3 p = capsuleAt(i, side);
      obj->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
      obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      world.addCollisionObject(obj.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      obj->setActivationState(ISLAND_SLEEPING);
      objects.push_back(std::move(obj));
    }
    auto* sphere = add(std::make_unique<btSphereShape>(0.5f));
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, sphere);
    auto body = std::make_unique<btRigidBody>(info);
    body->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    body->setActivationState(DISABLE_DEACTIVATION);
    trigger = body.get();
    moveTrigger(0);
    world.addRigidBody(body.get());
    objects.push_back(std::move(body));
    for (int i = 0; i < kSettleSteps; ++i) world.stepSimulation(kStep, 0, kStep);
  }
  ~BulletWorld() {
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }
  btCollisionShape* add(std::unique_ptr<btCollisionShape> s) {
    shapes.push_back(std::move(s));
    return shapes.back().get();
  }
  void moveTrigger(long step) {
    const Vec3 p = triggerAt(step, side);
    trigger->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
  }
  // The contact read-out any adapter needs: which pairs touch after the step.
  int touchingPairs() {
    int count = 0;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      for (int j = 0; j < m->getNumContacts(); ++j)
        if (m->getContactPoint(j).getDistance() <= 0) {
          ++count;
          break;
        }
    }
    return count;
  }
};

#endif

void perCapsule(benchmark::State& state) {
  state.counters["per_capsule"] = benchmark::Counter(
      static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PhysicsStep(benchmark::State& state) {
  EngineWorld w(static_cast<int>(state.range(0)));
  long step = 0;
  for (auto _ : state) {
    w.trigger->setPosition(triggerAt(++step, w.side));
    w.world.fixedStep(kStep);
  }
  perCapsule(state);
}
BENCHMARK(BM_PhysicsStep)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

#ifdef SKYFIST_BENCH_BULLET
void BM_PhysicsStep_Baseline(benchmark::State& state) {
  BulletWorld w(static_cast<int>(state.range(0)));
  long step = 0;
  for (auto _ : state) {
    w.moveTrigger(++step);
    w.world.stepSimulation(kStep, 0, kStep);
    benchmark::DoNotOptimize(w.touchingPairs());
  }
  perCapsule(state);
}
BENCHMARK(BM_PhysicsStep_Baseline)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
#endif

void BM_Raycast(benchmark::State& state) {
  EngineWorld w(10000);
  RaycastHit hit;
  long i = 0;
  for (auto _ : state) {
    // Straight down between the capsules, onto the floor layer only.
    const float x = 1.0f + 2.0f * float(i % 50), z = 1.0f + 2.0f * float((i / 50) % 50);
    ++i;
    benchmark::DoNotOptimize(Physics::raycast({x, 20, z}, {0, -1, 0}, hit, 500, layerBit(kFloorLayer)));
  }
  if (hit.node == nullptr || hit.node->name() != "Floor") state.SkipWithError("the ray missed the floor");
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond);

#ifdef SKYFIST_BENCH_BULLET
void BM_Raycast_Baseline(benchmark::State& state) {
  BulletWorld w(10000);
  long i = 0;
  for (auto _ : state) {
    const float x = 1.0f + 2.0f * float(i % 50), z = 1.0f + 2.0f * float((i / 50) % 50);
    ++i;
    const btVector3 from(x, 20, z), to(x, -480, z);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    w.world.rayTest(from, to, cb);
    benchmark::DoNotOptimize(cb.hasHit());
  }
}
BENCHMARK(BM_Raycast_Baseline)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
