/*
 * Defines the registration hook with an empty body, so calling it changes nothing.
 */
#include "ZevoTools/MotionRegistration.h"

namespace ZevoTools {

void registerMotionComponents() {}

}  // namespace ZevoTools
