/*
 * Registers four component types with the engine's type registry, each under its own class name,
 * in one call to registerCrowdComponents.
 */
#include "engine/scene/Reflection.h"
#include "game/CharacterSpawner.h"
#include "game/Direction.h"
#include "game/GameComponents.h"
#include "game/ObjectFlow/ObjectFlow.h"

namespace skyfist {

void registerCrowdComponents() {
  engine::TypeRegistry::add<CharacterSpawner>("CharacterSpawner");
  engine::TypeRegistry::add<Direction>("Direction");
  engine::TypeRegistry::add<DirectionTrigger>("DirectionTrigger");
  engine::TypeRegistry::add<ObjectFlow>("ObjectFlow");
}

}  // namespace skyfist
