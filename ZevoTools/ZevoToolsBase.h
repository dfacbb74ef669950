#pragma once
// Shared constants of the toolkit and a counted repeat.

#include <cstdint>

#include "ZevoTools/Callables.h"
#include "engine/loop/Routine.h"

namespace ZevoTools {

class ZevoToolsBase {
 public:
  ZevoToolsBase() = delete;

  static constexpr int UpdateSpeed = 20;
  static constexpr int UpdateSlow = 35;

  /// A routine (not started) that runs `action` `Count` times, pausing `waitTime` s of real time
  /// after every run, the last one included. A Count of 0 or less runs nothing.
  static engine::Routine DoFor(Callback action, std::int16_t Count, float waitTime = 0.5f);
};

}  // namespace ZevoTools
