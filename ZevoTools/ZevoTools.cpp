/*
 * Gathers the toolkit's registration into one call: the engine's own component types first, then
 * each toolkit group in a fixed order, ending with motion.
 */
#include "ZevoTools/ZevoTools.h"

#include "ZevoTools/EventSystem/EventSystemComponents.h"
#include "ZevoTools/Events/ContactComponents.h"
#include "ZevoTools/MotionRegistration.h"
#include "ZevoTools/Paint/PaintComponents.h"
#include "ZevoTools/SchedulingRegistration.h"
#include "ZevoTools/UtilityRegistration.h"
#include "engine/scene/Reflection.h"

namespace ZevoTools {

void registerComponents() {
  engine::registerEngineComponents();
  registerUtilityComponents();
  registerPaintComponents();
  registerContactComponents();
  registerSchedulingComponents();
  registerEventSystemComponents();
  registerMotionComponents();
}

}  // namespace ZevoTools
