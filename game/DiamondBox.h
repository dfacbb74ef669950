#pragma once
// A treasure box: a hand that touches it bursts it open, sends a reward flight to the coin
// counter and adds 500 coins.

#include "engine/records/ParticleEffect.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"

namespace skyfist {

class DiamondBox : public engine::SceneComponent {
 public:
  engine::Ref<engine::ParticleEffect> particle;  ///< the burst played when the box opens

  void onTriggerEnter(engine::Collider& other) override;

  static void describe(engine::TypeBuilder<DiamondBox>& t);
};

}  // namespace skyfist
