#pragma once
// A crowd member. Dies when a hand touches it: a burst, a score label flying to the counter, and
// the crowd is told.

#include "engine/math/Vec.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"

namespace skyfist {

class Character : public engine::SceneComponent {
 public:
  bool isBlue = false;  ///< the member's side; false is red

  /// Kills this member (the flag has no effect).
  void Hit(bool isRight);
  /// The labels' flight target: x and y of the score counter's world position.
  static engine::Vec2 expEnd();

  static void describe(engine::TypeBuilder<Character>& t);
};

}  // namespace skyfist
