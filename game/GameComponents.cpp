/*
 * Registers the toolkit's component types first, then the game's three groups in turn.
 */
#include "game/GameComponents.h"

#include "ZevoTools/ZevoTools.h"

namespace skyfist {

void registerGameComponents() {
  ZevoTools::registerComponents();
  registerLevelFlowComponents();
  registerPunchComponents();
  registerCrowdComponents();
}

}  // namespace skyfist
