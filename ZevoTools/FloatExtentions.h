#pragma once
// One more float operation in the style of Extentions.

#include <functional>

namespace ZevoTools::FloatExtentions {

/// Reserved: changes neither float and does not call EndAction.
inline void FloatLerp(float& /*a*/, float& /*b*/, float /*speed*/, const std::function<void()>& /*EndAction*/) {}

}  // namespace ZevoTools::FloatExtentions
