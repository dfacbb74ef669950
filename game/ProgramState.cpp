/*
 * Resets static members that outlive any single scene, so a second run in the same process does
 * not begin with the previous run's objects, score or coins.
 */
#include "game/ProgramState.h"

#include "game/Cloud.h"
#include "game/Coin.h"
#include "game/Exp.h"
#include "game/GameMenu.h"
#include "game/ObjectFlow/ObjectFlow.h"
#include "game/PlayerController.h"
#include "game/PounchManager.h"
#include "game/StageManager.h"

namespace skyfist {

void resetGameState() {
  StageManager::instance = nullptr;
  // While this is true, StageManager::start initialises analytics and social and loads the saved
  // level's scene instead of starting music.
  StageManager::firstEnter = true;
  PlayerController::instance = nullptr;
  PlayerController::Finish = false;
  PounchManager::instance = nullptr;
  Cloud::instance = nullptr;
  Exp::instance = nullptr;
  Exp::exp = 0;
  Exp::expIndex = 0;
  Coin::instance = nullptr;
  Coin::amount = 0;
  ObjectFlow::instance = nullptr;
  GameMenu::instance = nullptr;
  GameMenu::forgetPauseLeftBehind();
}

}  // namespace skyfist
