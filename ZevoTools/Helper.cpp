#include "ZevoTools/Helper.h"

namespace ZevoTools {

bool Helper::isMobilePlatform() {
  // The phone build brings its own bridge to the operating system's classes; none is linked here.
  return false;
}

void Helper::ShowToast(std::string_view text) {
  if (!isMobilePlatform()) return;
}

}  // namespace ZevoTools
