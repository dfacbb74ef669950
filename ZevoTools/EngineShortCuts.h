#pragma once
// Shortcuts into the engine's own bookkeeping.

#include "engine/core/Object.h"

namespace ZevoTools {

class EngineShortCuts {
 public:
  /// The live engine object whose ObjectId is `iid`, or null when none (0 and destroyed ids too).
  static engine::Object* FindObjectFromInstanceID(int iid) { return engine::Object::find(iid); }
};

}  // namespace ZevoTools
