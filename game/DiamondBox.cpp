/*
 * Turns the touch of a node carrying a Hand into a burst, a sound, a reward flight and coins, then
 * breaks the box into its loose pieces.
 */
#include "game/DiamondBox.h"

#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/Coin.h"
#include "game/GameSounds.h"
#include "game/Hand.h"
#include "game/ObjectFlow/ObjectFlow.h"

namespace skyfist {

void DiamondBox::describe(engine::TypeBuilder<DiamondBox>& t) { t.field("particle", &DiamondBox::particle); }

void DiamondBox::onTriggerEnter(engine::Collider& other) {
  if (other.node().getComponent<Hand>() == nullptr) return;

  particle->play();
  GameSounds::play(Cue::TreasureBox);
  ObjectFlow::instance->Flow();
  Coin::Increment();

  // Destroyed at the end of the frame: another contact in this frame opens the box again.
  engine::SceneNode& self = node();
  if (auto* box = self.getComponent<engine::BoxCollider>()) engine::Objects::destroy(*box);
  if (auto* body = self.getComponent<engine::Rigidbody>()) engine::Objects::destroy(*body);

  // Pieces are direct children with their own Rigidbody; other children stay as they are.
  // Kinematic goes off first, because a kinematic body ignores forces.
  for (int i = 0; i < self.childCount(); ++i) {
    if (auto* piece = self.child(i).getComponent<engine::Rigidbody>()) {
      piece->setIsKinematic(false);
      piece->addForce(engine::Random::insideUnitSphere());
    }
  }
}

}  // namespace skyfist
