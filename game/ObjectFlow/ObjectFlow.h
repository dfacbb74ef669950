#pragma once
// The reward flight: 50 pooled objects burst out of the emitter and fly along curves to the coin
// counter, where they are put back in the pool.

#include <memory>
#include <vector>

#include "engine/math/Curve.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"
#include "game/ObjectFlow/FlowObject.h"
#include "game/ObjectFlow/ObjectPool.h"

namespace skyfist {

class ObjectFlow : public engine::SceneComponent {
 public:
  static inline engine::Ref<ObjectFlow> instance;  ///< set in start
  static constexpr int Amount = 50;

  engine::Ref<engine::SceneNode> Projectile;  ///< the reward object template
  float MinSpeed = 1, MaxSpeed = 2;
  float ExplosionSpeed = 2;
  float SpreadRadius = 100;
  engine::Curve ExplosionCurveX, ExplosionCurveY;
  engine::Ref<engine::SceneNode> Target;  ///< the coin counter
  engine::Curve FlowCurveX, FlowCurveY;
  std::vector<std::shared_ptr<FlowObject>> flowObjects;  ///< the objects in the air

  /// Registers the instance and makes the pool.
  void start() override;
  /// Moves every object in the air along its leg; recycles those that reached the counter.
  void update() override;
  /// Starts a new flight (recalling the previous one at once).
  void Flow();
  /// The pool's factory: a clone of Projectile under the emitter.
  std::shared_ptr<FlowObject> CreateFlowObject();
  /// Objects the factory has made so far.
  int createdCount() const { return created; }

  /// Declares the fields and the Flow command for scene files.
  static void describe(engine::TypeBuilder<ObjectFlow>& t);

 private:
  bool flowing = false;
  std::unique_ptr<ObjectPool<std::shared_ptr<FlowObject>>> pool;
  int created = 0;
};

}  // namespace skyfist
