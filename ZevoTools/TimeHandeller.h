#pragma once
// Ready-made, reusable waits of real time. The short ones are these decimals, not exact fractions.

#include "engine/loop/Routine.h"

namespace ZevoTools {

class TimeHandeller {
 public:
  const engine::WaitForSecondsRealtime _60fps{0.01666f};  ///< about one frame at 60 fps
  const engine::WaitForSecondsRealtime _30fps{0.03333f};  ///< about one frame at 30 fps
  const engine::WaitForSecondsRealtime _24fps{0.04166f};  ///< about one frame at 24 fps
  const engine::WaitForSecondsRealtime OneSecond{1.0f};   ///< one second
};

}  // namespace ZevoTools
