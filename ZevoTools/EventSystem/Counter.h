#pragma once
// Counts calls of Add(); on reaching `maxCount` invokes `endEvent` and ends its own life.

#include <cstdint>

#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"
#include "engine/scene/WiredEvent.h"

namespace ZevoTools::EventSystem {

class Counter : public engine::SceneComponent {
 public:
  std::int32_t count = 0;
  std::int32_t maxCount = 0;
  engine::WiredEvent endEvent;

  /// Counts one; at `maxCount` or more invokes `endEvent` and destroys this component at the end
  /// of the frame. Calls after that, while the destroy is pending, do nothing.
  void Add();
  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(engine::TypeBuilder<Counter>& t);
};

}  // namespace ZevoTools::EventSystem
