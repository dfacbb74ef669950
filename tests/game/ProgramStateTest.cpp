// The game's program-wide state goes with the last engine.

#include "game/ProgramState.h"

#include <gtest/gtest.h>

#include "engine/loop/Engine.h"
#include "game/Coin.h"
#include "game/Exp.h"
#include "game/GameComponents.h"
#include "game/PlayerController.h"
#include "game/StageManager.h"

namespace {

using namespace skyfist;

// Sets the game's statics to values other than their defaults while an engine is alive, lets that
// engine go out of scope, and checks that its end alone restored them.
TEST(GameProgramState, TheLastEngineTakesTheGamesStaticsWithIt) {
  {
    engine::Engine eng;
    registerGameComponents();
    StageManager::firstEnter = false;
    PlayerController::Finish = true;
    Exp::exp = 350;
    Exp::expIndex = 7;
    Coin::amount = 500;
    Exp::instance = &eng.activeScene().createNode("Exp").addComponent<Exp>();
  }
  // True is the starting value here, so a later engine goes through the first start again.
  EXPECT_TRUE(StageManager::firstEnter);
  EXPECT_FALSE(PlayerController::Finish);
  EXPECT_EQ(Exp::exp, 0);
  EXPECT_EQ(Exp::expIndex, 0);
  EXPECT_EQ(Coin::amount, 0);
  EXPECT_FALSE(Exp::instance.assigned());
}

}  // namespace
