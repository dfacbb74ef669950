#include "ZevoTools/ZevoTools.h"

#include "engine/scene/Reflection.h"

namespace ZevoTools {

void registerComponents() {
  engine::registerEngineComponents();
}

}  // namespace ZevoTools
