/*
 * Adds the punch controller, hand and character types to the type registry, each under its class
 * name as a string.
 */
#include "engine/scene/Reflection.h"
#include "game/Character.h"
#include "game/GameComponents.h"
#include "game/Hand.h"
#include "game/PounchManager.h"

namespace skyfist {

void registerPunchComponents() {
  engine::TypeRegistry::add<PounchManager>("PounchManager");
  engine::TypeRegistry::add<Hand>("Hand");
  engine::TypeRegistry::add<Character>("Character");
}

}  // namespace skyfist
