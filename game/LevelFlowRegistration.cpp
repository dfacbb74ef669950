/*
 * Adds the level flow's component types to the engine's type registry, each under a string name.
 */
#include "engine/scene/Reflection.h"
#include "game/Cloud.h"
#include "game/Coin.h"
#include "game/DiamondBox.h"
#include "game/Exp.h"
#include "game/FirstPunchHint.h"
#include "game/GameComponents.h"
#include "game/GameMenu.h"
#include "game/PlayerController.h"
#include "game/StageManager.h"

namespace skyfist {

void registerLevelFlowComponents() {
  // The name is a literal separate from the class, so renaming a class leaves its registered name
  // as it was.
  engine::TypeRegistry::add<StageManager>("StageManager");
  engine::TypeRegistry::add<PlayerController>("PlayerController");
  engine::TypeRegistry::add<Cloud>("Cloud");
  engine::TypeRegistry::add<Exp>("Exp");
  engine::TypeRegistry::add<Coin>("Coin");
  engine::TypeRegistry::add<DiamondBox>("DiamondBox");
  engine::TypeRegistry::add<GameMenu>("GameMenu");
  engine::TypeRegistry::add<FirstPunchHint>("FirstPunchHint");
}

}  // namespace skyfist
