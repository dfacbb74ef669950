#pragma once
// The coin counter shown at the top of the screen.

#include "engine/records/TextLabel.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"

namespace skyfist {

class Coin : public engine::SceneComponent {
 public:
  static inline engine::Ref<Coin> instance;  ///< set in start
  static inline int amount = 0;              ///< the coin count

  engine::Ref<engine::TextLabel> text;  ///< the coin display

  void start() override;
  /// Coins + 500.
  static void Increment();

  static void describe(engine::TypeBuilder<Coin>& t);
};

}  // namespace skyfist
