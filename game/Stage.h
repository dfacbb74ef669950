#pragma once
// One stage of a level: a red and a blue crowd, each carried by a patrolling group.

#include "engine/core/Object.h"
#include "engine/scene/Reflection.h"

namespace skyfist {

class CharacterSpawner;
class Direction;

struct Stage {
  engine::Ref<CharacterSpawner> redSpawner;   ///< the stage's red crowd
  engine::Ref<CharacterSpawner> blueSpawner;  ///< the stage's blue crowd
  engine::Ref<Direction> redDir;              ///< the group node carrying the red crowd
  engine::Ref<Direction> blueDir;             ///< the group node carrying the blue crowd

  static void describe(engine::TypeBuilder<Stage>& t);
};

}  // namespace skyfist
