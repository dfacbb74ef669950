#include "game/Character.h"

#include "ZevoTools/Update/RegisterUpdate.h"
#include "engine/loop/Time.h"
#include "engine/records/ParticleEffect.h"
#include "engine/records/TextLabel.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Reflection.h"
#include "game/CharacterSpawner.h"
#include "game/Exp.h"
#include "game/GameSounds.h"

namespace skyfist {

namespace {

constexpr float kLabelSpeed = 300;         // screen units per second
constexpr float kLabelArriveDistance = 1;  // screen units from the counter
constexpr float kBurstLift = 0.001f;       // keeps the burst off the floor it stands on

}  // namespace

void Character::describe(engine::TypeBuilder<Character>& t) { t.field("isBlue", &Character::isBlue); }

engine::Vec2 Character::expEnd() {
  const engine::Vec3 p = Exp::instance->node().position();
  return {p.x, p.y};
}

void Character::Hit(bool /*isRight*/) {
  engine::SceneNode* parent = node().parent();
  CharacterSpawner* spawner = parent ? parent->getComponent<CharacterSpawner>() : nullptr;
  if (spawner == nullptr)
    throw engine::NullReferenceError("Character '" + node().path() + "' has no CharacterSpawner on its parent");
  const engine::Ref<engine::ParticleEffect> particle = spawner->GetParticle();
  engine::TextLabel& label = Exp::GetExp(isBlue);

  // From here on an object that is already gone ends the hit quietly; what was done stays done.
  try {
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) throw engine::NullReferenceError("Character: no main camera to place the score label");
    label.node().setPosition(camera->worldToScreenPoint(node().position()));
    label.node().setActive(true);

    const engine::Ref<engine::TextLabel> flying(label);
    const bool blue = isBlue;
    ZevoTools::Update::RegisterUpdate::UpdateWhile(
        this,
        [flying] {
          if (!flying) return;
          const engine::Vec2 p = engine::moveTowards(flying->screenPosition(), expEnd(),
                                                     engine::Time::deltaTime() * kLabelSpeed);
          flying->node().setPosition({p.x, p.y, 0});
        },
        // A label that is gone ends its flight: otherwise the task would stay in the scheduler's
        // static list for the rest of the run.
        [flying] { return flying && engine::distance(flying->screenPosition(), expEnd()) > kLabelArriveDistance; },
        [flying, blue] {
          if (!flying) return;
          if (blue) Exp::RemoveExp();
          else Exp::AddExp();
          flying->node().setActive(false);
        },
        ZevoTools::Update::UpdateType::normal);

    engine::SceneNode& burst = particle->node();
    burst.setPosition(node().position() + engine::Vec3::up() * kBurstLift);
    burst.setParent(nullptr, true);
    particle->play();
    GameSounds::play(isBlue ? Cue::BlueKill : Cue::RedKill);

    spawner->Remove(this);
  } catch (const engine::MissingReferenceError&) {}
}

}  // namespace skyfist
