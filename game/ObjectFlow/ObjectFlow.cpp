#include "game/ObjectFlow/ObjectFlow.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/loop/Time.h"
#include "engine/math/MathOps.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneFile.h"
#include "game/GameSounds.h"

namespace skyfist {

namespace {

constexpr float kArrivalDistance = 0.01f;

// The engine's vector equality: the counter has not moved since the leg began.
bool samePoint(engine::Vec3 a, engine::Vec3 b) { return (a - b).sqrMagnitude() < 1e-10f; }

}  // namespace

void ObjectFlow::describe(engine::TypeBuilder<ObjectFlow>& t) {
  t.field("Projectile", &ObjectFlow::Projectile)
      .field("MinSpeed", &ObjectFlow::MinSpeed)
      .field("MaxSpeed", &ObjectFlow::MaxSpeed)
      .field("ExplosionSpeed", &ObjectFlow::ExplosionSpeed)
      .field("SpreadRadius", &ObjectFlow::SpreadRadius)
      .field("ExplosionCurveX", &ObjectFlow::ExplosionCurveX)
      .field("ExplosionCurveY", &ObjectFlow::ExplosionCurveY)
      .field("Target", &ObjectFlow::Target)
      .field("FlowCurveX", &ObjectFlow::FlowCurveX)
      .field("FlowCurveY", &ObjectFlow::FlowCurveY)
      .method("Flow", &ObjectFlow::Flow);
}

void ObjectFlow::start() {
  instance = this;
  pool = std::make_unique<ObjectPool<std::shared_ptr<FlowObject>>>([this] { return CreateFlowObject(); });
  pool->reserve(Amount);
}

std::shared_ptr<FlowObject> ObjectFlow::CreateFlowObject() {
  auto object = std::make_shared<FlowObject>();
  object->transform = engine::scenefile::instantiate(*Projectile, &node(), false);
  // Room for either leg's curves from the start (Init overwrites the values), so that a later
  // leg copies its curves into kept memory instead of allocating in the middle of play.
  const auto longer = [](const engine::Curve& a, const engine::Curve& b) -> const engine::Curve& {
    return a.length() >= b.length() ? a : b;
  };
  object->curveX = longer(ExplosionCurveX, FlowCurveX);
  object->curveY = longer(ExplosionCurveY, FlowCurveY);
  ++created;
  return object;
}

void ObjectFlow::Flow() {
  if (!pool) {
    engine::log::error("Reward flight on \"" + node().path() + "\" asked to fly before it started; nothing flies");
    return;
  }
  // Recall the flight still in the air, oldest first, so the pool hands them out in that order.
  while (!flowObjects.empty()) {
    std::shared_ptr<FlowObject> o = std::move(flowObjects.front());
    flowObjects.erase(flowObjects.begin());
    o->SetActive(false);
    pool->Return(std::move(o));
  }
  flowObjects.reserve(Amount);

  const engine::Vec3 emitter = node().position();
  for (int i = 0; i < Amount; ++i) {
    const float rx = engine::Random::range(-SpreadRadius, SpreadRadius);
    const float ry = engine::Random::range(-SpreadRadius, SpreadRadius);
    std::shared_ptr<FlowObject> o = pool->Get();
    o->SetActive(true);
    // The node must be placed before Init, which measures the leg's direction from the node's
    // current position. A recycled object would otherwise start from where its last flight ended.
    o->transform->setPosition(emitter);
    // Init takes a duration, hence the reciprocal: an ExplosionSpeed of 2 gives a burst of 0.5
    // seconds.
    o->Init(emitter, {emitter.x + rx, emitter.y + ry, emitter.z}, 1.0f / ExplosionSpeed, ExplosionCurveX,
            ExplosionCurveY);
    flowObjects.push_back(std::move(o));
  }
  flowing = true;
}

void ObjectFlow::update() {
  if (!flowing) return;
  const float dt = engine::Time::deltaTime();
  int homeNow = -1;  // the latest of this frame's coins to reach the counter
  std::size_t i = 0;
  while (i < flowObjects.size()) {
    FlowObject& o = *flowObjects[i];
    o.startTime += dt / o.speed;
    const float t = engine::math::clamp01(o.startTime);
    engine::SceneNode& body = *o.transform;
    const engine::Vec3 now = body.position();
    const engine::Vec3 placed{o.startPosition.x + o.curveX.evaluate(t) * o.direction.x,
                              o.startPosition.y + o.curveY.evaluate(t) * o.direction.y, now.z};
    body.setPosition(placed);
    if (engine::distance(placed, o.target) > kArrivalDistance) {
      ++i;
      continue;
    }
    const engine::Vec3 counter = Target->position();
    if (samePoint(o.target, counter)) {
      // Arrived: the next object moves up into this slot and is handled in this same pass.
      std::shared_ptr<FlowObject> done = std::move(flowObjects[i]);
      flowObjects.erase(flowObjects.begin() + static_cast<std::ptrdiff_t>(i));
      done->SetActive(false);
      pool->Return(std::move(done));
      homeNow = Amount - static_cast<int>(flowObjects.size()) - 1;
      continue;
    }
    // The burst is over, or the counter moved away: fly (again) to where it is now.
    o.Init(body.position(), counter, engine::Random::range(1.0f / MinSpeed, 1.0f / MaxSpeed), FlowCurveX, FlowCurveY);
    ++i;
  }
  // Each coin home rings a little higher than the one before; coins landing together ring once.
  if (homeNow >= 0) GameSounds::play(Cue::Coin, GameSounds::coinPitch(homeNow, Amount));
}

}  // namespace skyfist
