#include "game/GameComponents.h"

#include "ZevoTools/ZevoTools.h"
#include "engine/loop/ProgramState.h"
#include "game/ProgramState.h"

namespace skyfist {

void registerGameComponents() {
  // The game's statics go with the last engine, like the toolkit's.
  engine::ProgramState::addReset(&resetGameState);
  ZevoTools::registerComponents();
  registerLevelFlowComponents();
  registerPunchComponents();
  registerCrowdComponents();
}

}  // namespace skyfist
