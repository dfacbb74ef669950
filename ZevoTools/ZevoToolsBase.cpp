#include "ZevoTools/ZevoToolsBase.h"

namespace ZevoTools {

engine::Routine ZevoToolsBase::DoFor(Callback action, std::int16_t Count, float waitTime) {
  const engine::WaitForSecondsRealtime wait{waitTime};  // one wait, reused for every pause
  for (std::int16_t i = 0; i < Count; ++i) {
    action();
    co_await wait;
  }
}

}  // namespace ZevoTools
