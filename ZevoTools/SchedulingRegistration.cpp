#include "ZevoTools/SchedulingRegistration.h"

#include "ZevoTools/ShaderPool.h"
#include "ZevoTools/Update/ZevoUpdate.h"
#include "engine/scene/Reflection.h"

namespace ZevoTools {

void registerSchedulingComponents() {
  engine::TypeRegistry::add<Update::ZevoUpdate>("ZevoUpdate");
  ShaderPool::RegisterToolkitShaders();  // so renderers and scene files find them from the start
}

}  // namespace ZevoTools
