/*
 * Adds five component types to the engine's type registry, each under its class name without the
 * namespace, so Utils::heleper::Note goes in as "Note".
 */
#include "ZevoTools/UtilityRegistration.h"

#include "ZevoTools/Assets/Resources/Scripts/Utils/Other/SelectionBaseHelp.h"
#include "ZevoTools/Assets/Resources/Utils/heleper/MagicMachine.h"
#include "ZevoTools/InputListenner.h"
#include "ZevoTools/SystemInfoDisplayer.h"
#include "ZevoTools/Utils/heleper/Note.h"
#include "engine/scene/Reflection.h"

namespace ZevoTools {

void registerUtilityComponents() {
  using engine::TypeRegistry;
  // The name is a separate string, so renaming the class alone leaves the registered name as it
  // was.
  TypeRegistry::add<InputListenner>("InputListenner");
  TypeRegistry::add<SystemInfoDisplayer>("SystemInfoDisplayer");
  TypeRegistry::add<Utils::heleper::Note>("Note");
  TypeRegistry::add<MagicMachine>("MagicMachine");
  TypeRegistry::add<SelectionBaseHelp>("SelectionBaseHelp");
}

}  // namespace ZevoTools
